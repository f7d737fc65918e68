#pragma once
// What linkery-cli prints: rows of columns lined up for a terminal, or one
// JSON object per line.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;
struct URLITEM_T;

namespace cli {

// The columns a text takes on a terminal: East Asian wide and full-width
// characters take two, so Chinese titles line up too.
int DisplayWidth(const QString &text);

// Rows of columns, each column but the last padded to its widest cell (up
// to a bound, so one long title does not push every address off the screen).
// For a terminal, control characters are shown escaped (\x1b), so a title
// cannot move the cursor, change colours or set the window's title.
void PrintColumns(QTextStream &out, const std::vector<QStringList> &rows, bool forTerminal);

// `text` with every control character (C0, DEL, C1) written as \xNN.
QString EscapeControls(const QString &text);

void PrintJson(QTextStream &out, const QJsonObject &object);

// An item as a JSON object of type "item".
QJsonObject ItemObject(const URLITEM_T &item, const QString &folderPath);

// "1 item", "2 items".
QString Counted(int count, const char *noun);

}  // namespace cli

struct ResultRow;
namespace cli {
// Result rows of a search: title, address, folder; with `groups` (one
// number per row) a blank line between groups, and "group" in JSON.
void PrintResults(QTextStream &out, const std::vector<ResultRow> &results, const std::vector<int> &groups, bool json,
                  bool forTerminal);
}  // namespace cli
