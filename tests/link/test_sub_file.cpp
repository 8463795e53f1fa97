/*
 * Tests the readers of parameter files kept below a Subsystems folder under the working folder.
 * Bytes are decoded to lines by their byte-order mark, or else as the Cyrillic code page. A final
 * hex line is checked as a checksum of the lines before it. The lines are cut into six-line
 * parameter rows after two header lines. Files are listed and read by an item made of a kind, a
 * backslash and a file name. Pure functions are tested on bytes and lists directly, while the
 * folder tests use a fixture that first moves the working folder to a temporary one.
 */
#include "Cp1251.h"
#include "SubFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds UTF-16 bytes by hand, one code unit at a time, so the expected input does not depend on a
// codec. For 'b' (0x0062) it gives 62 00 little-endian and 00 62 big-endian. No mark is added
// here; the callers prepend it.
QByteArray Utf16(const QString& s, bool littleEndian)
{
    QByteArray out;
    for (QChar c : s) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1}
                            : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

// Runs with the working folder at a temporary one, as the program looks for
// its parameter files against the working folder.
class InWorkingFolder : public ::testing::Test {
protected:
    // If the temporary folder could not be made, the assertion stops the test before the working
    // folder is touched. The old path is saved before the switch so TearDown can put it back for
    // the tests that follow.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // Missing parent folders are made first, because items name files inside a kind folder. The
    // path is taken relative to the temporary folder, which is also the working folder while the
    // test runs.
    void Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString previous;
};

} // namespace

TEST(SubFileText, TheMarkNamesTheEncodingElseTheCodePage)
{
    // The same two lines with a CRLF between them are encoded four ways, and every way must decode
    // to the same list. So the mark alone picks UTF-8 or either UTF-16 order, and bytes with no
    // mark are taken as the Cyrillic code page.
    const QString text = QStringLiteral("Пар\r\nb");
    const QStringList lines{QStringLiteral("Пар"), QStringLiteral("b")};
    struct Case {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16LE with mark", QByteArray("\xFF\xFE") + Utf16(text, true)},
        {"UTF-16BE with mark", QByteArray("\xFE\xFF") + Utf16(text, false)},
        {"no mark: code page", EncodeCp1251(text)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSubFileText(c.Bytes), lines) << c.Name;
    // UTF-8 without its mark is read as the code page, as the files always were.
    EXPECT_NE(DecodeSubFileText(text.toUtf8()), lines);
}

// CR LF counts as one break, and a lone CR or a lone LF counts as one each. LF followed by CR
// counts as two, hence the empty middle line in "a\n\rb". A break at the very end adds no empty
// line: "a\r\n\r\n" gives "a" and one empty line, and empty input gives no lines.
TEST(SubFileText, LinesBreakAtEveryKindOfBreakAndAFinalOneAddsNone)
{
    struct Case {
        const char* Bytes;
        QStringList Lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\r", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSubFileText(QByteArray(c.Bytes)), c.Lines) << c.Bytes;
}

// The last line is read as hex, and only its low byte is compared with the XOR of the code units
// of all lines before it, breaks not counted. Worked: 'a' 0x61 ^ 'b' 0x62 = 0x03, then ^ 'c' 0x63
// = 0x60, so "60" matches and so does "160", whose low byte is 0x60. "61" differs, "6G" and "" are
// not hex, and an empty list has no checksum line. A lone "00" checks against nothing, whose XOR
// is 0.
TEST(SubFileChecksum, TheLowByteOfTheLastLineIsTheXorOfTheUnitsBefore)
{
    struct Case {
        QStringList Lines;
        bool Valid;
    } cases[] = {
        {{"ab", "c", "60"}, true},
        {{"ab", "c", "160"}, true},
        {{"ab", "c", "61"}, false},
        {{"ab", "c", "6G"}, false},
        {{"ab", "c", ""}, false},
        {{}, false},
        {{"00"}, true},
        {{QStringLiteral("П"), "1F"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSubFileChecksum(c.Lines), c.Valid) << c.Lines.join('|').toStdString();
    // П is U+041F in every encoding once decoded: 0xCF in the code page counts 0x1F.
    EXPECT_TRUE(CheckSubFileChecksum(DecodeSubFileText(EncodeCp1251(QStringLiteral("П\r\n1F")))));
}

TEST(SubFileRows, SixLinesAParameterAfterTwoHeaderLines)
{
    // The list is two header lines, then two parameters of six lines each (name, access, type,
    // min, max, note), then a checksum line: 2 + 12 + 1 = 15 lines. The note line does not end up
    // in Value.
    QStringList lines{"h1", "h2"};
    for (int k = 0; k < 2; ++k)
        lines << QStringLiteral("name%1").arg(k) << "rw" << "int32" << "0" << "9" << "note";
    lines << "00";
    const auto rows = SubFileRows(lines);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, QStringLiteral("name1"));
    EXPECT_EQ(rows[1].Access, QStringLiteral("rw"));
    EXPECT_EQ(rows[1].Type, QStringLiteral("int32"));
    EXPECT_EQ(rows[1].Min, QStringLiteral("0"));
    EXPECT_EQ(rows[1].Max, QStringLiteral("9"));
    EXPECT_TRUE(rows[1].Value.isEmpty());

    // Once n reaches 9, the row count is (n - 3) / 6: the two header lines and the checksum line
    // are taken off, and only whole six-line groups count. For 9 lines that is 1 row, for 14 it is
    // 11 / 6 = 1, and for 15 it is 2. The n < 9 branch keeps a negative n - 3 out of the unsigned
    // division.
    for (int n : {0, 1, 2, 3, 8, 9, 14, 15}) {
        const QStringList cut = lines.mid(0, n);
        EXPECT_EQ(SubFileRows(cut).size(), n < 9 ? 0u : (n - 3) / 6u) << n;
    }
}

// Only names ending in .sub, in any letter case, are listed, and hidden ones are included. They
// come sorted by name, each written as the kind, a backslash and the file name, which is the form
// SubFilePath and ReadSubFile take. A kind with no folder gives an empty optional, not an empty
// list.
TEST_F(InWorkingFolder, KindFolderFilesAreListedByNameWithTheBackslashKept)
{
    const QString kind = QStringLiteral("0047464544434241");
    Write(QStringLiteral("Subsystems/%1/b.sub").arg(kind), "x");
    Write(QStringLiteral("Subsystems/%1/a.sub").arg(kind), "x");
    Write(QStringLiteral("Subsystems/%1/c.SUB").arg(kind), "x");
    Write(QStringLiteral("Subsystems/%1/notes.txt").arg(kind), "x");
    Write(QStringLiteral("Subsystems/%1/.hidden.sub").arg(kind), "x");
    const auto items = SubsystemItems(kind);
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (QStringList{kind + "\\.hidden.sub", kind + "\\a.sub", kind + "\\b.sub",
                                   kind + "\\c.SUB"}));
    EXPECT_FALSE(SubsystemItems(QStringLiteral("0000000000000000")));
}

TEST_F(InWorkingFolder, AListedItemIsReadFromBelowTheWorkingFolder)
{
    const QString item = QStringLiteral("0034332020357278\\системной конфигурации.sub");
    // The backslash becomes a slash and the path stays relative under Subsystems, so the file is
    // looked up below whatever the working folder is; the fixture has made that the temporary
    // folder.
    EXPECT_EQ(SubFilePath(item),
              QStringLiteral("Subsystems/0034332020357278/системной конфигурации.sub"));
    // Before the file exists, reading gives an empty optional. After it is written, the mark and
    // the CRLF breaks are handled as DecodeSubFileText handles them.
    EXPECT_FALSE(ReadSubFile(item));
    Write(SubFilePath(item), "\xEF\xBB\xBF" "ab\r\nc\r\n60\r\n");
    const auto lines = ReadSubFile(item);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"ab", "c", "60"}));
}
