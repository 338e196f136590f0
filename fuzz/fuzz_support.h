#pragma once

// What the fuzz targets share: stopping on a broken property (the message names it and shows
// the bytes that broke it; abort() makes libFuzzer keep the input), the Qt application a
// target needs, and a scratch folder for the targets that read and write files.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace parvel::fuzz {

[[noreturn]] inline void fail(const char* what, const QByteArray& detail) {
    std::fprintf(stderr, "property broken: %s: %s\n", what, detail.toPercentEncoding().constData());
    std::abort();
}

[[noreturn]] inline void fail(const char* what, const QString& detail) {
    fail(what, detail.toUtf8());
}

// For LLVMFuzzerInitialize: the application lives for the whole run.
inline void startCoreApplication(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
}

// Fonts and layout need a GUI application; no display is needed.
inline void startGuiApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

// The path of a file named name in the run's own folder, now holding bytes; empty when it
// could not be written (the input is then skipped).
inline QString scratchFile(const QString& name, QByteArrayView bytes) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), bytes.size()) != bytes.size())
        return {};
    return path;
}

// Whether an INI value reads back exactly as written: nothing for the reader to trim or
// unquote, on one line, and not past the longest value read.
inline bool readsBackWhole(const QString& v, qsizetype maxLength) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    const bool quoted =
        v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
    return (v.isEmpty() || (!blank(v.front()) && !blank(v.back()))) && !quoted &&
           !v.contains(u'\r') && !v.contains(u'\n') && v.size() <= maxLength;
}

} // namespace parvel::fuzz
