/*
 * Prints what the command line shows, either as aligned columns or as one compact JSON object per
 * line. DisplayWidth measures terminal columns for padding, and EscapeControls keeps control
 * characters out of terminal output. PrintResults turns search results into rows for PrintColumns,
 * or into JSON objects for PrintJson.
 */
#include "cli/output.h"

#include "platform/codepage.h"
#include "store/urlbook.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>

namespace cli {
namespace {

// This bound limits only the width used for padding. A longer cell is still printed whole and
// pushes the rest of its own line to the right.
constexpr int kMaxColumnWidth = 48;

QString padded(const QString &text, int width)
{
    // Pads by terminal columns, not by UTF-16 units. A text already at or above `width` comes back
    // unchanged.
    const int taken = DisplayWidth(text);
    return taken >= width ? text : text + QString(width - taken, QLatin1Char(' '));
}

}  // namespace

int DisplayWidth(const QString &text)
{
    int width = 0;
    // toUcs4 joins surrogate pairs, so a character above U+FFFF counts once. For example, "中"
    // (U+4E2D) falls in 0x2E80–0xA4CF, so "中a" is 3 columns wide.
    for (const uint code : text.toUcs4()) {
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                          (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString EscapeControls(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    // Works on UTF-16 units. Surrogates lie above 0x9f and pass unchanged. ESC becomes "\x1b" and
    // U+0085 becomes "\x85"; tab and newline are escaped as well.
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            shown += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void PrintColumns(QTextStream &out, const std::vector<QStringList> &given, bool forTerminal)
{
    std::vector<QStringList> escaped;
    // The rows are copied only when they must be escaped; otherwise the given rows are read
    // directly.
    if (forTerminal) {
        escaped = given;
        for (QStringList &row : escaped)
            for (QString &cell : row)
                cell = EscapeControls(cell);
    }
    const std::vector<QStringList> &rows = forTerminal ? escaped : given;
    std::vector<int> widths;
    // Widths are measured only for each row's cells before its last one. A one-cell row, such as a
    // group separator, adds no width.
    for (const QStringList &row : rows)
        for (int c = 0; c + 1 < row.size(); ++c) {
            if (int(widths.size()) <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], std::min(DisplayWidth(row.at(c)), kMaxColumnWidth));
        }
    for (const QStringList &row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? padded(row.at(c), widths[c]) + QStringLiteral("  ") : row.at(c);
        // Drops trailing blanks, both padding left before empty last cells and any spaces at the
        // end of the last cell itself.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line << '\n';
    }
}

void PrintJson(QTextStream &out, const QJsonObject &object)
{
    // Compact output holds no line break, so each object takes exactly one line.
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

QJsonObject ItemObject(const URLITEM_T &item, const QString &folderPath)
{
    return QJsonObject{{"type", "item"},
                       {"folder", folderPath},
                       {"title", platform::fromNarrow(item.title)},
                       {"address", platform::fromNarrow(item.address)},
                       {"remark", platform::fromNarrow(item.remark)}};
}

QString Counted(int count, const char *noun)
{
    // The nouns counted, each in the one and the many.
    static const char *const kOne[] = {QT_TRANSLATE_NOOP("cli", "1 item"), QT_TRANSLATE_NOOP("cli", "1 folder")};
    static const char *const kMany[] = {QT_TRANSLATE_NOOP("cli", "%1 items"), QT_TRANSLATE_NOOP("cli", "%1 folders")};
    // Any noun other than "item" picks the folder forms. Counted(3, "folder") gives "3 folders",
    // and Counted(0, "item") gives "0 items".
    const int which = qstrcmp(noun, "item") == 0 ? 0 : 1;
    return count == 1 ? QCoreApplication::translate("cli", kOne[which])
                      : QCoreApplication::translate("cli", kMany[which]).arg(count);
}

}  // namespace cli

#include "find/search.h"

namespace cli {

void PrintResults(QTextStream &out, const std::vector<ResultRow> &results, const std::vector<int> &groups, bool json,
                  bool forTerminal)
{
    std::vector<QStringList> rows;
    for (size_t i = 0; i < results.size(); ++i) {
        const ResultRow &row = results[i];
        if (json) {
            QJsonObject object{{"type", "item"},
                               {"folder", row.folderPath},
                               {"title", row.titleText()},
                               {"address", row.addressText()}};
            // A non-empty `groups` is read at the same index as `results`, so it needs one entry
            // per row.
            if (!groups.empty())
                object.insert("group", groups[i]);
            PrintJson(out, object);
        } else {
            // Inserts a one-cell empty row, printed as a blank line, wherever the group number
            // changes. For groups {1, 1, 2}, one blank line comes before the third row.
            if (!groups.empty() && i > 0 && groups[i] != groups[i - 1])
                rows.push_back({QString()});
            rows.push_back({row.titleText(), row.addressText(), row.folderPath});
        }
    }
    // In JSON mode `rows` stays empty, so this prints nothing.
    PrintColumns(out, rows, forTerminal);
}

}  // namespace cli
