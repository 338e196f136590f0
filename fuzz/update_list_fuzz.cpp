// libFuzzer target over the update list reader: a list is written from values of the input
// (into a file that already holds any text) and signed with a key made for the run, and a
// list of any bytes is read as it would come from the server.
//
// Properties checked besides the sanitizers:
// - every value written reads back exactly as it stands (the signature covers that form),
//   or as its default when it is empty;
// - a list signed over what it reads as verifies with its key, and neither with another key
//   nor once a version number differs; a list without a digest never verifies;
// - a list of any bytes never verifies with the run's key and is never newer than itself.

#include "fuzz_support.h"
#include "platform/ini_file.h"
#include "updater/update_list.h"
#include "updater/update_signature.h"
#include "updater/update_signing.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace parvel;

namespace {

const UpdateKeyPair& runKey() {
    static const UpdateKeyPair key = makeUpdateKeyPair();
    return key;
}

const UpdateKeyPair& otherKey() {
    static const UpdateKeyPair key = makeUpdateKeyPair();
    return key;
}

QString value(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(40);
    const QString v = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return fuzz::readsBackWhole(v, ini::kMaxValueLength) ? v : QString();
}

QString orDefault(const QString& v, const char* fallback) {
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QByteArray describe(const UpdateList& l) {
    return QStringList{l.major, l.minor, l.revision, l.sha256, l.signature, l.news, l.kb}
        .join(QLatin1Char('|'))
        .toUtf8();
}

bool verifies(const UpdateList& list, const UpdateKeyPair& key) {
    return isSignedUpdateList(list, key.publicKey);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startCoreApplication(argc, argv);
    if (runKey().secretKey.isEmpty() || otherKey().secretKey.isEmpty())
        fuzz::fail("no key pair could be made", QByteArray());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzedDataProvider in(data + 1, size - 1);
    if (data[0] % 2 == 1) {
        const std::string bytes = in.ConsumeRemainingBytesAsString();
        const QString path = fuzz::scratchFile(QStringLiteral("update.tmp"),
                                               QByteArrayView(bytes.data(), bytes.size()));
        if (path.isEmpty())
            return 0;
        const UpdateList list = readUpdateList(path);
        updateOfferText(list);
        if (verifies(list, runKey()))
            fuzz::fail("a list of any bytes verifies", describe(list));
        if (isNewerVersion(list, updateNumber(list.major), updateNumber(list.minor),
                           updateNumber(list.revision)))
            fuzz::fail("a list is newer than its own version", describe(list));
        return 0;
    }

    const std::string start = in.ConsumeRandomLengthString(512);
    QString text = QString::fromUtf8(start.data(), qsizetype(start.size()));
    UpdateList want;
    want.major = orDefault(value(in), "0");
    want.minor = orDefault(value(in), "0");
    want.revision = orDefault(value(in), "0");
    want.sha256 = value(in);
    want.news = value(in);
    want.kb = orDefault(value(in), "1");
    want.signature = signUpdateText(updateSignedText(want), runKey().secretKey);
    const QString version = QStringLiteral("version");
    const struct {
        QString section;
        const char* key;
        const QString& value;
    } entries[] = {{version, "major", want.major},
                   {version, "minor", want.minor},
                   {version, "revision", want.revision},
                   {version, "sha256", want.sha256},
                   {version, "full signature", want.signature},
                   {QStringLiteral("news"), "news", want.news},
                   {QStringLiteral("size"), "kb", want.kb}};
    for (const auto& e : entries)
        text = ini::writeValue(text, e.section, QString::fromLatin1(e.key), e.value);
    const QByteArray bytes = text.toUtf8();
    const QString path = fuzz::scratchFile(QStringLiteral("update.tmp"), bytes);
    if (path.isEmpty())
        return 0;

    const UpdateList got = readUpdateList(path);
    if (describe(got) != describe(want))
        fuzz::fail("the list reads back otherwise", describe(got) + " != " + describe(want));
    if (verifies(got, runKey()) != !want.sha256.isEmpty())
        fuzz::fail("a signed list does not verify, or one without a digest does", describe(got));
    if (verifies(got, otherKey()))
        fuzz::fail("a list verifies with another key", describe(got));
    UpdateList changed = got;
    changed.major += QLatin1Char('1');
    if (verifies(changed, runKey()))
        fuzz::fail("a list verifies after its version changed", describe(changed));
    return 0;
}
