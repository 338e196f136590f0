// libFuzzer target over the colour renderer alone: a line is rendered into a document and the
// document is compared, character by character and colour by colour, with a reading of the
// colour rules written here on their own (positions counted from 1, as the rules are told).
//
// Properties checked besides the sanitizers:
// - the document holds exactly the visible text: the input without its control codes and
//   colour numbers, a line break for each CR LF and for nothing else;
// - every character has the colour its piece asks for, with the room text colour standing in
//   for a coded colour equal to the room background;
// - a line appended after it starts a line of its own, in black.

#include "fuzz_support.h"
#include "session/color_render.h"

#include <QTextBlock>
#include <QTextDocument>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace parvel;

namespace {

// A character of the expected document; a line break has ch == kBreak and no colour.
struct Shown {
    char32_t ch;
    QRgb rgb;
    bool operator==(const Shown&) const = default;
};

// Outside UTF-16, so no input character can stand for it.
constexpr char32_t kBreak = 0x110000;
constexpr char32_t kMark = 0x21B5;

QRgb tableColor(int n) {
    static const std::array<QRgb, 16> rgb = {
        qRgb(255, 255, 255), qRgb(0, 0, 0),     qRgb(0, 0, 128),     qRgb(0, 128, 0),
        qRgb(255, 0, 0),     qRgb(128, 0, 0),   qRgb(128, 0, 128),   qRgb(255, 125, 0),
        qRgb(255, 255, 0),   qRgb(0, 255, 0),   qRgb(0, 128, 128),   qRgb(0, 255, 255),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(128, 128, 128), qRgb(192, 192, 192)};
    if (n >= 99)
        return qRgb(0, 0, 0);
    if (n >= 16 && n % 16 == 7)
        return qRgb(128, 128, 0);
    return rgb[size_t(n % 16)];
}

bool digit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

bool hex(char32_t c) {
    return digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Any character a document or its layout would break a line at.
bool breaksLine(char32_t c) {
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 ||
           c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Formatting that is never drawn.
bool undrawn(char32_t c) {
    return c == 1 || c == 2 || c == 0x11 || c == 0x16 || c == 0x1d || c == 0x1e || c == 0x1f;
}

// The line cut at its CR LFs, every other breaking character made a mark, the undrawn codes
// and the hex colour (Ctrl-D, up to six hex digits, then comma and up to six more when a hex
// digit follows the comma) taken out. A break stays as kBreak.
std::u32string cleaned(const std::u16string& in) {
    std::u32string marked;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') {
            marked += kBreak;
            ++i;
        } else {
            marked += breaksLine(in[i]) ? kMark : in[i];
        }
    }
    std::u32string out;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == 4) {
            size_t j = i + 1;
            for (int n = 0; n < 6 && j < marked.size() && hex(marked[j]); ++n)
                ++j;
            if (j + 1 < marked.size() && marked[j] == u',' && hex(marked[j + 1])) {
                ++j;
                for (int n = 0; n < 6 && j < marked.size() && hex(marked[j]); ++n)
                    ++j;
            }
            i = j - 1;
        } else if (!undrawn(marked[i])) {
            out += marked[i];
        }
    }
    return out;
}

// Step a of the rules: the number at the start of a piece.
std::u32string numberAt(const std::u32string& piece) {
    std::u32string head;
    for (size_t k = 0; k < 2 && k < piece.size(); ++k) {
        const char32_t c = piece[k];
        if (c != u',' && c != u' ' && c != u'-')
            head += c;
    }
    bool allDigits = !head.empty();
    for (char32_t c : head)
        allDigits = allDigits && digit(c);
    if (allDigits)
        return head;
    if (!piece.empty() && digit(piece[0]))
        return piece.substr(0, 1);
    return {};
}

void add(std::vector<Shown>& out, const std::u32string& text, QRgb rgb) {
    for (char32_t c : text)
        out.push_back(c == kBreak ? Shown{kBreak, 0} : Shown{c, rgb});
}

std::vector<Shown> expected(const std::u16string& line, QRgb background, QRgb roomText) {
    const std::u32string text = cleaned(line);
    std::vector<Shown> out;
    if (text.find(U'\x03') == std::u32string::npos) {
        std::u32string plain;
        for (char32_t c : text)
            if (c != 0x0f)
                plain += c;
        add(out, plain, qRgb(0, 0, 0));
        return out;
    }
    // Pieces end at Ctrl-C and at Ctrl-O; what follows Ctrl-O is shown whole in colour 1.
    size_t start = 0;
    bool afterPlain = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != 3 && text[i] != 0x0f)
            continue;
        const std::u32string piece = text.substr(start, i - start);
        int number = 1;
        std::u32string visible = piece;
        if (!afterPlain) {
            const std::u32string f = numberAt(piece);
            if (!f.empty()) {
                number = std::stoi(std::string(f.begin(), f.end()));
                size_t l = f.size();
                const size_t t = f.size(); // 1-based t + 1 and t + 2 are 0-based t and t + 1
                if (piece.size() > t + 1 && piece[t] == u',' && digit(piece[t + 1]))
                    l += 1 + numberAt(piece.substr(t + 1)).size();
                visible = piece.substr(l);
            }
        }
        QRgb rgb = tableColor(number);
        if (rgb == background)
            rgb = roomText;
        add(out, visible, rgb);
        afterPlain = i < text.size() && text[i] == 0x0f;
        start = i + 1;
    }
    return out;
}

std::vector<Shown> shown(const QTextDocument& document) {
    std::vector<Shown> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out.push_back({kBreak, 0});
        // Every character once, in order, in the colour it is shown in (a line of many runs is
        // one fragment whose colours the view paints from the block's runs).
        const QString text = block.text();
        int at = 0;
        for (const ColorRun& run : shownRuns(block)) {
            if (run.start != at)
                fuzz::fail("runs leave a gap or overlap", QByteArray::number(run.start));
            const QRgb rgb = QColor::fromRgba(run.rgb).rgb();
            for (QChar c : text.mid(run.start, run.length))
                out.push_back({char32_t(c.unicode()), rgb});
            at = run.start + run.length;
        }
        if (at != text.size())
            fuzz::fail("runs do not cover the line", QByteArray::number(at));
    }
    return out;
}

QByteArray describe(const std::vector<Shown>& runs) {
    QByteArray out;
    for (const Shown& s : runs)
        out += s.ch == kBreak ? QByteArray("|")
                              : QString(QChar(char16_t(s.ch))).toUtf8() + '#' +
                                    QByteArray::number(s.rgb & 0xffffff, 16) + ' ';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the room background: one of the table's colours, or none of them.
    const RoomColors room{data[0] % 17 < 16 ? QColor(tableColor(data[0] % 17)) : QColor(1, 2, 3),
                          QColor(7, 8, 9)};
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    QTextDocument document;
    document.setUndoRedoEnabled(false);
    Color_Response(line, &document, room);
    Color_Response(QStringLiteral("\r\nend"), &document, room);

    std::vector<Shown> want =
        expected(line.toStdU16String(), room.background.rgb(), room.text.rgb());
    add(want, std::u32string{kBreak} + U"end", qRgb(0, 0, 0));
    const std::vector<Shown> got = shown(document);
    if (got != want)
        fuzz::fail("document differs from the rules", describe(got) + " != " + describe(want));
    return 0;
}
