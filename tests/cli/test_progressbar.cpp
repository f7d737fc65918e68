// The terminal progress bar: one line redrawn in place and wiped at the end;
// nothing at all when standard error is no terminal.
#include "cli/progressbar.h"
#include "cli/output.h"

#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

TEST(ProgressBar, DrawsOneLineInPlaceAndWipesIt)
{
    QString text;
    QTextStream err(&text);
    {
        cli::ProgressBar bar(err, true, 40);
        bar.update(0, 200, QStringLiteral("import"));
        bar.update(1, 200, QStringLiteral("import"));  // still 0 %: not redrawn
        bar.update(100, 200, QStringLiteral("import"));
        bar.update(500, 200, QStringLiteral("import"));  // more than the whole shows as done
        bar.finish();
        err << "done\n";
    }
    err.flush();
    const QStringList draws = text.split(QLatin1Char('\r'));
    // "", three bars, the wipe, what followed.
    ASSERT_EQ(draws.size(), 6) << text.toStdString();
    EXPECT_TRUE(draws[1].startsWith("import [......")) << draws[1].toStdString();
    EXPECT_TRUE(draws[1].endsWith("   0%"));
    EXPECT_TRUE(draws[2].endsWith("]  50%"));
    EXPECT_TRUE(draws[3].endsWith("##] 100%"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(draws[i].size(), 40) << i;  // each draw covers the one before
    EXPECT_EQ(draws[4].trimmed(), QString());
    EXPECT_EQ(draws[5], QStringLiteral("done\n"));
}

TEST(ProgressBar, WideAndNarrowLabelsTakeTheSameColumns)
{
    QString text;
    QTextStream err(&text);
    {
        cli::ProgressBar bar(err, true, 40);
        int step = 0;
        for (const QString &label : {QStringLiteral("导入很长很长很长很长很长的书签文件"), QStringLiteral("x"),
                                     QStringLiteral("宽窄wide混合😀文字"), QStringLiteral("export")})
            bar.update(++step, 10, label);
    }
    err.flush();
    const QStringList draws = text.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    ASSERT_EQ(draws.size(), 5) << text.toStdString();
    for (const QString &draw : draws)
        EXPECT_EQ(cli::DisplayWidth(draw), 40) << draw.toStdString();
    EXPECT_TRUE(draws[0].startsWith(QStringLiteral("导入很长很长 ["))) << draws[0].toStdString();
}

TEST(ProgressBar, WritesNothingWhenOff)
{
    QString text;
    QTextStream err(&text);
    {
        cli::ProgressBar bar(err, false);
        bar.update(5, 10, QStringLiteral("export"));
        bar.finish();
    }
    err.flush();
    EXPECT_TRUE(text.isEmpty());
}

}  // namespace
