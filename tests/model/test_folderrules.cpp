// The folder-name rules and the generated names, without any window.
#include "model/folderrules.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(FolderRules, FirstBrokenRuleInOrder)
{
    const struct {
        QString typed;
        FolderNameFault fault;
    } cases[] = {
        {"", FolderNameFault::Empty},
        {" \t\r\n", FolderNameFault::Empty},
        {QString(QChar(1)) + QChar(31) + QChar(32), FolderNameFault::Empty},
        {QString(32, 'a'), FolderNameFault::None},
        {QString(33, 'a'), FolderNameFault::TooLong},
        // Blanks at the ends do not count towards the length.
        {QString(8, ' ') + QString(32, 'a'), FolderNameFault::None},
        {QString(32, 'a') + "\t\n ", FolderNameFault::None},
        // A blank inside the name counts.
        {QString(16, 'a') + ' ' + QString(16, 'a'), FolderNameFault::TooLong},
        // The length is tested before the characters.
        {QString(20, 'a') + '/' + QString(19, 'a'), FolderNameFault::TooLong},
        {QString(31, 'a') + '/', FolderNameFault::ForbiddenChar},
        // UTF-16 code units: a character outside the BMP counts twice.
        {QString(16, QChar(0x4E2D)) + QString(16, 'b'), FolderNameFault::None},
        {QString(15, 'a') + QString::fromUcs4(U"\U0001F600") + QString(16, 'b'), FolderNameFault::TooLong},
        // Other Unicode spaces are part of the name, not trimmed.
        {QString(QChar(0x3000)), FolderNameFault::None},
        {QString(QChar(0x00A0)) + QString(32, 'a'), FolderNameFault::TooLong},
        {"Work", FolderNameFault::None},
        {"a.b-c_d (e) [f] {g} 'h' #%&", FolderNameFault::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckFolderName(c.typed), c.fault) << c.typed.toStdString();
}

TEST(FolderRules, EachForbiddenCharacterIsRefused)
{
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) {
        EXPECT_EQ(CheckFolderName(QStringLiteral("ab") + c + QStringLiteral("cd")), FolderNameFault::ForbiddenChar)
            << QString(c).toStdString();
        // On the text as typed: also among trailing blanks.
        EXPECT_EQ(CheckFolderName(QStringLiteral("ab ") + c), FolderNameFault::ForbiddenChar);
    }
}

TEST(FolderRules, TrimRemovesBlanksAndControlCharactersAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral("\x01\x1f  a b\t\r\n ")), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("\x7f" "a")), QStringLiteral("\x7f" "a"));
    EXPECT_EQ(TrimBlanks(QString()), QString());
}

// The message lists every character the rule refuses in a name.
TEST(FolderRules, ForbiddenCharactersMessage)
{
    const QString message = ForbiddenFolderCharsMessage();
    int refused = 0;
    for (char16_t c = 33; c < 127; ++c) {
        if (CheckFolderName(QStringLiteral("a") + QChar(c) + QStringLiteral("b")) == FolderNameFault::None)
            continue;
        ++refused;
        EXPECT_TRUE(message.contains(QChar(c))) << char(c);
    }
    EXPECT_EQ(refused, 9);
}

TEST(FolderRules, GeneratedNameIsTheFirstFreeNumber)
{
    const struct {
        QSet<QString> taken;
        const char *expected;
    } cases[] = {
        {{}, "NewFolder1"},
        {{"NewFolder1", "NewFolder3"}, "NewFolder2"},
        // Names are compared exactly.
        {{"newfolder1", "NewFolder01", "NewFolder1 "}, "NewFolder1"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> name =
            GenerateFolderName([&](const QString &candidate) { return c.taken.contains(candidate); });
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, QLatin1String(c.expected));
    }
}

TEST(FolderRules, GeneratedNameRunsOutAfter2048)
{
    QSet<QString> taken;
    for (int i = 1; i < 2048; ++i)
        taken.insert(QStringLiteral("NewFolder%1").arg(i));
    auto exists = [&](const QString &candidate) { return taken.contains(candidate); };
    EXPECT_EQ(GenerateFolderName(exists), QStringLiteral("NewFolder2048"));

    taken.insert(QStringLiteral("NewFolder2048"));
    int asked = 0;
    EXPECT_FALSE(GenerateFolderName([&](const QString &candidate) {
                     ++asked;
                     return exists(candidate);
                 }).has_value());
    EXPECT_EQ(asked, 2048);
}
