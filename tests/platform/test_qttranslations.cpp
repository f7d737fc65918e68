#include "platform/qttranslations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString yesButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No);
    return box.button(QDialogButtonBox::Yes)->text();
}

}  // namespace

// Whatever the locale the tests run under, the standard buttons speak
// Chinese once the translation is installed, and English again without it.
TEST(QtTranslations, StandardButtonsSpeakChineseWhileInstalled)
{
    const QString english = yesButtonText();
    auto owner = std::make_unique<QObject>();
    ASSERT_TRUE(platform::InstallQtTranslations(owner.get()));
    EXPECT_EQ(yesButtonText(), QStringLiteral("是(&Y)"));
    owner.reset();
    EXPECT_EQ(yesButtonText(), english);
}

TEST(QtTranslations, MissingTranslationChangesNothing)
{
    QTemporaryDir empty;
    QObject owner;
    EXPECT_FALSE(platform::InstallQtTranslations(&owner, empty.path()));
    EXPECT_TRUE(owner.children().isEmpty());
}
