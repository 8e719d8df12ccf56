// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ini_file.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace incubator {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

// Checks how IniFile reads, edits and rewrites an INI file, down to the exact bytes. Every test
// gets a fixture of its own, puts raw bytes at the path or leaves it absent, works through one or
// more IniFile objects and compares the returned values, the bytes on disk or both. Values read
// come from what the object holds, while a write starts from the file as it is on disk and changes
// the object only if it succeeds. The tests therefore lay down the content before building the
// object that reads it, and build a fresh object where a value must come from disk.
class IniFileTest : public testing::Test {
protected:
    ScratchFolder folder;
    // Initialised from folder, so it must stay declared after it: members are built in declaration
    // order. Nothing exists at this path until a test puts it there.
    const std::filesystem::path path = folder / "incubator-monitor.ini";
};

TEST_F(IniFileTest, IntegerAndBooleanValueForms)
{
    // The file mixes forms that parse with forms that must fall back to the default. For example,
    // 0x186 is 1*256 + 8*16 + 6 = 390, while a bare "0x" and "12a" are no numbers at all.
    writeBytes(path,
               "[Values]\n"
               "hex=0x186\nHEXUPPER=0X1F\nbarePrefix=0x\nsuffix=12a\nblanks=  42  \nnegative=-5\nplus=+7\n"
               "overflow=99999999999\nallOnes=0xFFFFFFFF\nwideHex=0x1FFFFFFFF\nquoted=\"390\"\nempty=\ncomma=38,0\n"
               "yes=yes\ntwo=2\nzero=0\nminusOne=-1\nhexZero=0x0\nred=255\n");
    const IniFile ini(path);
    // Where a number is expected, the default differs from it, so a silent fallback cannot pass.
    // Hexadecimal may fill all 32 bits and wraps into int: 0xFFFFFFFF gives -1. A 33-bit
    // 0x1FFFFFFFF and the decimal 99999999999 do not fit and give the default, and quotes are
    // taken off before parsing, so "390" in quotes still counts.
    struct Case {
        const char* key;
        int def;
        int expected;
    } const integers[] = {
        {"hex", 1, 390},      {"HEXUPPER", 1, 31},      {"barePrefix", 1, 1}, {"suffix", 1, 1},
        {"blanks", 1, 42},    {"negative", 1, -5},      {"plus", 1, 7},       {"overflow", 1, 1},
        {"allOnes", 1, -1},   {"wideHex", 1, 1},        {"quoted", 1, 390},   {"empty", 1, 1},
        {"comma", 1, 1},      {"missing", 77, 77},      {"red", 0, 255},
    };
    for (const auto& c : integers) EXPECT_EQ(ini.readInteger("Values", c.key, c.def), c.expected) << c.key;

    // A boolean is read as a number, and any nonzero value, 2 and -1 included, is true. The word
    // "yes" is not a number, so it is tried with both defaults and must return each of them.
    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    } const booleans[] = {
        {"yes", true, true}, {"yes", false, false}, {"two", false, true},    {"zero", true, false},
        {"minusOne", false, true}, {"hexZero", true, false}, {"missing", true, true}, {"empty", false, false},
    };
    for (const auto& c : booleans) EXPECT_EQ(ini.readBool("Values", c.key, c.def), c.expected) << c.key << " " << c.def;
}

TEST_F(IniFileTest, TextsAsTheProfileFunctionsReturnThem)
{
    writeBytes(path, "[T]\ncomma=38,0\ndouble=\"a b\"\nsingle='c'\nmismatched=\"d'\nblanks=  e f  \nempty=\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("T", "comma", "x"), "38,0");
    EXPECT_EQ(ini.readString("T", "double", "x"), "a b");
    EXPECT_EQ(ini.readString("T", "single", "x"), "c");
    // The quotes are dropped only as a matching pair; a double quote closed by a single one is
    // part of the text.
    EXPECT_EQ(ini.readString("T", "mismatched", "x"), "\"d'");
    EXPECT_EQ(ini.readString("T", "blanks", "x"), "e f");
    EXPECT_EQ(ini.readString("T", "empty", "x"), "");  // present but empty is not missing
    EXPECT_EQ(ini.readString("T", "missing", "x"), "x");
    // Without a default the result is optional, which lets a caller tell an empty value from an
    // absent key.
    EXPECT_EQ(ini.readString("T", "empty"), "");
    EXPECT_EQ(ini.readString("T", "missing"), std::nullopt);
}

TEST_F(IniFileTest, LongTextsAreCutAt2047Characters)
{
    std::string cyrillic;
    // Each of these letters takes two bytes in UTF-8, so the value is 6000 bytes long. The limit
    // is odd, so a cut at 2047 bytes would split a letter in half.
    for (int i = 0; i < 3000; ++i) cyrillic += "ж";
    writeBytes(path, "[T]\nlong=" + cyrillic + "\n");
    const std::string text = IniFile(path).readString("T", "long", "");
    EXPECT_EQ(text.size(), 2047u * 2);  // characters, not bytes
    EXPECT_EQ(text.substr(0, 4), "жж");
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseAndBlanks)
{
    writeBytes(path, "[ alarm ]\n  t1_hi = 400\n[FORM]\nTOP=7\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Alarm", "T1_HI", 0), 400);
    EXPECT_EQ(ini.readInteger("form", "Top", 0), 7);
    // The spelling here differs from the file's on purpose. Only the value is replaced: the file
    // keeps its own name "t1_hi", the indentation and the blanks around the equals sign.
    ini.writeInteger("Alarm", "T1_Hi", 390);
    ini.writeInteger("Form", "top", 8);
    EXPECT_EQ(readBytes(path), "[ alarm ]\n  t1_hi = 390\n[FORM]\nTOP=8\n");
}

TEST_F(IniFileTest, FirstOfDuplicateKeysWinsAndIsTheOneReplaced)
{
    writeBytes(path, "[A]\nk=1\nk=2\n[A]\nk=3\nj=4\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("A", "k", 0), 1);
    // The key j stands only in the second [A], so the search must go on through later sections of
    // the same name instead of stopping at the first.
    EXPECT_EQ(ini.readInteger("A", "j", 0), 4);
    // Replacing the first k keeps reads and writes on the same line. Had a later duplicate been
    // changed, the next read would still return the old 1.
    ini.writeInteger("A", "k", 9);
    EXPECT_EQ(readBytes(path), "[A]\nk=9\nk=2\n[A]\nk=3\nj=4\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Form", "Top", 100), 100);
    EXPECT_TRUE(ini.readBool("Alarm", "T1_enable", true));
    EXPECT_EQ(ini.readString("Alarm", "Sound", "default"), "default");
    ini.writeInteger("Form", "Top", 100);
    // The section exists by now, so the key joins it; the write to Alarm below opens a new
    // section, set off by one blank line. Booleans are stored as 1 or 0.
    ini.writeBool("Form", "InitMax", true);
    ini.writeString("Alarm", "Sound", "звук.wav");
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=100\r\nInitMax=1\r\n\r\n[Alarm]\r\nSound=звук.wav\r\n");
    EXPECT_TRUE(ini.readBool("Form", "InitMax", false));  // the object sees its own writes
}

// A lone CR at the end of an LF file stays with its line once a line end follows it.
TEST_F(IniFileTest, ALastLineEndingInCrWithoutLfKeepsItsValue)
{
    // The last line has two CRs and no LF. The final CR is taken as part of a line end and the
    // other belongs to the value, hence the single CR expected by the read.
    writeBytes(path, "[A]\nk=1\nj=\"x\r\r");
    IniFile ini(path);
    ASSERT_EQ(ini.readString("A", "j"), "\"x\r");
    ini.writeInteger("B", "n", 1);
    // Only LF is added after the two CRs. The last CR and the LF then read as one CR LF, leaving
    // the value with one CR as before; adding CR LF instead would have given the value an extra
    // CR.
    EXPECT_EQ(readBytes(path), "[A]\nk=1\nj=\"x\r\r\n\n[B]\nn=1\n");
    EXPECT_EQ(IniFile(path).readString("A", "j"), "\"x\r");
}

TEST_F(IniFileTest, SaysWhyAFileReadAsEmpty)
{
    EXPECT_EQ(IniFile(path).readError(), std::errc::no_such_file_or_directory);
    std::filesystem::create_directory(path);
    EXPECT_EQ(IniFile(path).readError(), std::errc::is_a_directory);
    // The folder has to go first, since a regular file cannot be written where a folder stands.
    std::filesystem::remove(path);
    writeBytes(path, "");
    // An empty file was read successfully, so it reports no error although it yields no entries,
    // just like a missing one.
    EXPECT_FALSE(IniFile(path).readError());
    if (::geteuid() != 0) {  // root reads it anyway
        ::chmod(path.c_str(), 0);
        EXPECT_EQ(IniFile(path).readError(), std::errc::permission_denied);
    }
}

TEST_F(IniFileTest, WritesKeepEveryOtherLineAndTheLineEnds)
{
    // Besides ordinary entries the sample holds a comment, a blank line, an unknown key and a line
    // without an equals sign. A writer that rebuilt the file from parsed entries alone would lose
    // some of these.
    const std::string before =
        "; written by hand\r\n"
        "[Form]\r\n"
        "Top = 5\r\n"
        "Unknown=keep me\r\n"
        "; trailing note of Form\r\n"
        "\r\n"
        "[ComPort1]\r\n"
        "Port=COM1\r\n"
        "no equals sign here\r\n";
    writeBytes(path, before);
    IniFile ini(path);
    ini.writeInteger("Form", "Top", 120);   // in place, blanks around "=" kept
    ini.writeInteger("Form", "Left", 40);   // after the section's last key
    ini.writeString("ScrollBar", "OfsetNagreCurve", "38,0");  // new section at the end
    EXPECT_EQ(readBytes(path),
              "; written by hand\r\n"
              "[Form]\r\n"
              "Top = 120\r\n"
              "Unknown=keep me\r\n"
              "Left=40\r\n"
              "; trailing note of Form\r\n"
              "\r\n"
              "[ComPort1]\r\n"
              "Port=COM1\r\n"
              "no equals sign here\r\n"
              "\r\n"
              "[ScrollBar]\r\n"
              "OfsetNagreCurve=38,0\r\n");
}

// Windows tools expect CR LF; a file that already has line ends keeps its own.
TEST_F(IniFileTest, NewFilesGetCrLfExistingFilesKeepTheirLineEnds)
{
    // An unset before means there is no file at all, which is a different case from an empty one.
    struct Case {
        const char* name;
        std::optional<std::string> before;
        const char* after;
    } const cases[] = {
        {"missing", std::nullopt, "[Form]\r\nTop=2\r\n"},
        {"empty", "", "[Form]\r\nTop=2\r\n"},
        {"one line, no end", "[Form]", "[Form]\r\nTop=2\r\n"},
        {"LF", "[Form]\nTop=1\n", "[Form]\nTop=2\n"},
        {"CR LF", "[Form]\r\nTop=1\r\n", "[Form]\r\nTop=2\r\n"},
        {"LF, last line unended", "[Form]\nTop=1", "[Form]\nTop=2\n"},
        {"mixed: each line keeps its own", "[Form]\nTop=1\r\nX=\r\r\n", "[Form]\nTop=2\r\nX=\r\r\n"},
        {"mixed, a key added", "[Form]\r\nLeft=1\n", "[Form]\r\nLeft=1\nTop=2\r\n"},
    };
    // All cases share the fixture's path, so the previous file is removed first; otherwise the
    // "missing" case would depend on its position in the table. In the last case the added key
    // gets CR LF like the first line of the file, not LF like the line just above it.
    for (const auto& c : cases) {
        std::filesystem::remove(path);
        if (c.before) writeBytes(path, *c.before);
        IniFile(path).writeInteger("Form", "Top", 2);
        EXPECT_EQ(readBytes(path), c.after) << c.name;
    }
}

TEST_F(IniFileTest, ByteOrderMarkIsKept)
{
    writeBytes(path, "\xEF\xBB\xBF[Form]\nTop=1\n");
    IniFile ini(path);
    // The mark stands directly before the bracket, so it has to be skipped for the first section
    // to be recognised at all.
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 1);
    ini.writeInteger("Form", "Top", 2);
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[Form]\nTop=2\n");
}

TEST_F(IniFileTest, Windows1251FileIsReadAndRewrittenAsUtf8)
{
    // "[Alarm]", "Sound=Windows XP - ошибка.wav", "; Комментарий" in code page 1251.
    writeBytes(path,
               "[Alarm]\r\nSound=Windows XP - \xEE\xF8\xE8\xE1\xEA\xE0.wav\r\n"
               "; \xCA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 \xB9\xA8\r\n");
    IniFile ini(path);
    // The text cannot be taken for UTF-8: the byte 0xEE announces a three-byte character, but 0xF8
    // is no continuation byte.
    EXPECT_EQ(ini.readString("Alarm", "Sound", ""), "Windows XP - ошибка.wav");
    ini.writeInteger("Alarm", "T1_HI", 390);
    // The whole file changes encoding, including lines the write did not touch; a file with both
    // encodings could not be read back correctly. The last two letters of the comment lie outside
    // the code page's contiguous alphabet, so a conversion by a fixed offset would get them wrong.
    EXPECT_EQ(readBytes(path), "[Alarm]\r\nSound=Windows XP - ошибка.wav\r\nT1_HI=390\r\n; Комментарий №Ё\r\n");
}

TEST_F(IniFileTest, EachWriteStartsFromTheFileAsItIsNow)
{
    // Both objects are built before the file exists, so neither has seen the other's keys when the
    // writes begin.
    IniFile first(path);
    IniFile second(path);
    first.writeInteger("Form", "Top", 1);
    second.writeInteger("Form", "Left", 2);
    first.writeInteger("Form", "Width", 3);  // must not drop the key the other object wrote
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=1\r\nLeft=2\r\nWidth=3\r\n");
}

TEST_F(IniFileTest, SeveralEntriesInOneWrite)
{
    writeBytes(path, "[Form]\nTop=1\n");
    IniFile ini(path);
    const IniEntry entries[] = {{"Form", "Top", "5"}, {"Form", "Left", "6"}, {"Alarm", "T1_HI", "390"}};
    // The entries are applied in order: Top is replaced in place, Left follows it, and Alarm is
    // appended as a new section.
    ini.writeEntries(entries);
    EXPECT_EQ(readBytes(path), "[Form]\nTop=5\nLeft=6\n\n[Alarm]\nT1_HI=390\n");

    // Names and values that would not read back as written.
    for (const IniEntry& bad : {IniEntry{"Form", "Left", "line\nbreak"}, IniEntry{"Fo]rm", "Left", "1"},
                                IniEntry{"Form", "Le=ft", "1"}, IniEntry{"Form", " ", "1"},
                                IniEntry{"Form", ";Left", "1"}, IniEntry{"Form", "[Left", "]"}}) {
        // The valid entry comes first, so a writer that applied entries as it went would have set
        // Top to 7 before reaching the bad one. The bad ones would change meaning in the file: key
        // "[Left" with value "]" gives the line "[Left=]", which looks like a section header, and
        // ";Left" would turn into a comment.
        const IniEntry broken[] = {{"Form", "Top", "7"}, bad};
        EXPECT_THROW(ini.writeEntries(broken), std::invalid_argument) << bad.section << " " << bad.key;
    }
    // This looks at the object and the next check at the file, since a refused batch must leave
    // both untouched.
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 5);  // nothing of a refused batch is applied
    EXPECT_EQ(readBytes(path), "[Form]\nTop=5\nLeft=6\n\n[Alarm]\nT1_HI=390\n");
}

TEST_F(IniFileTest, PermissionsAndSymbolicLinksSurviveAWrite)
{
    const auto target = folder / "real.ini";
    writeBytes(target, "[Form]\nTop=1\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // The target is relative, so it has to be resolved from the link's folder and not from the
    // working directory.
    std::filesystem::create_symlink("real.ini", path);
    IniFile(path).writeInteger("Form", "Top", 2);
    // Renaming a new file onto the link's own path would replace the link with a regular file and
    // leave real.ini with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readBytes(target), "[Form]\nTop=2\n");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask removes the file type bits and keeps the permissions together with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(test::fileNames(folder.path()), (std::vector<std::string>{"incubator-monitor.ini", "real.ini"}));
}

// Tests run as root in CI, where permission bits stop nothing: refusals are
// made with a regular file or a folder standing where the path needs the other.
TEST_F(IniFileTest, RefusedWritesThrowWithThePath)
{
    // A regular file used as a folder in a path makes the open fail for every user, root included.
    writeBytes(folder / "plain-file", "x");
    const auto underAFile = folder / "plain-file" / "config.ini";
    IniFile blocked(underAFile);
    // Building the object and reading from it do not throw; the unreachable file just yields
    // defaults, and only the write reports the failure.
    EXPECT_EQ(blocked.readInteger("Form", "Top", 100), 100);
    try {
        blocked.writeInteger("Form", "Top", 1);
        FAIL() << "write went through";
    } catch (const IniWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + underAFile.string()).c_str());
    }

    const auto folderInTheWay = folder / "folder.ini";
    std::filesystem::create_directory(folderInTheWay);
    IniFile directory(folderInTheWay);
    EXPECT_EQ(directory.readString("Form", "Top", "none"), "none");
    EXPECT_THROW(directory.writeInteger("Form", "Top", 1), IniWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
    EXPECT_EQ(test::fileNames(folder.path()), (std::vector<std::string>{"folder.ini", "plain-file"}));  // no temporary left
}

TEST_F(IniFileTest, ARefusedWriteLeavesTheObjectAsItWas)
{
    IniFile ini(path);
    ini.writeInteger("Form", "Top", 1);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // the file turns into a folder between two writes
    EXPECT_THROW(ini.writeInteger("Form", "Left", 2), IniWriteError);
    // The refused key must not linger in memory, or the program would show a setting that was
    // never saved. Top still reads as 1 even though its file is gone, because the object keeps its
    // last good state.
    EXPECT_EQ(ini.readInteger("Form", "Left", 0), 0);
    EXPECT_EQ(ini.readInteger("Form", "Top", 0), 1);
}

}  // namespace
}  // namespace incubator
