// The rules of drops from other programs: the effect reported back, which
// drags carry an address, the address as given and the title browsers give.
#include "desktop/droprules.h"
#include "model/itemrules.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

QString DroppedAddress(const QMimeData &data)
{
    // The address alone, for checks where the title does not matter.
    return DroppedLink(data).address;
}

TEST(DropEffect, FollowsKeysAndWhatTheSourceAllows)
{
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    const Qt::DropActions all = both | Qt::LinkAction;
    struct Case {
        Qt::KeyboardModifiers keys;
        Qt::DropActions allowed;
        Qt::DropAction effect;
    };
    // With no keys a move is chosen when it is allowed, and Control asks for a copy even with
    // Shift. Shift alone and Alt leave the choice at move. When the source allows only copy or
    // only move, that one is taken whatever the keys. A source allowing only link gets
    // IgnoreAction.
    const Case cases[] = {
        {Qt::NoModifier, both, Qt::MoveAction},
        {Qt::ControlModifier, both, Qt::CopyAction},
        {Qt::ControlModifier | Qt::ShiftModifier, both, Qt::CopyAction},
        {Qt::ShiftModifier, both, Qt::MoveAction},
        {Qt::NoModifier, Qt::CopyAction, Qt::CopyAction},
        {Qt::ShiftModifier, Qt::CopyAction, Qt::CopyAction},
        {Qt::ControlModifier, Qt::MoveAction, Qt::MoveAction},
        {Qt::AltModifier, all, Qt::MoveAction},
        {Qt::NoModifier, Qt::LinkAction, Qt::IgnoreAction},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction, Qt::IgnoreAction},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseDropEffect(c.keys, c.allowed), c.effect)
            << "keys " << c.keys.toInt() << " allowed " << c.allowed.toInt();
}

// Drag data as another program offers it: each format's bytes as sent (a
// QMimeData of this process would parse and re-encode a URI list).
class OfferedData : public QMimeData {
public:
    // Formats keep the given order, and formats() reports them unchanged.
    explicit OfferedData(QList<QPair<QString, QByteArray>> formats) : m_formats(std::move(formats)) {}

    QStringList formats() const override
    {
        QStringList out;
        for (const auto &format : m_formats)
            out << format.first;
        return out;
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        for (const auto &[format, bytes] : m_formats) {
            // A request for text/plain also matches a format with parameters such as
            // text/plain;charset=utf-8. Other types must match exactly, and the first matching
            // entry wins.
            if (format != mimeType && !(mimeType == QLatin1String("text/plain") && format.startsWith(mimeType)))
                continue;
            // A string request gets the bytes decoded as UTF-8. Any other request gets the raw
            // bytes, so UTF-16 data stays intact when asked for as bytes.
            if (type.id() == QMetaType::QString)
                return QString::fromUtf8(bytes);
            return bytes;
        }
        // An unmatched type gets an invalid QVariant, which QMimeData treats as no data.
        return QVariant();
    }

private:
    QList<QPair<QString, QByteArray>> m_formats;
};

QMimeData *mime(const QList<QPair<QString, QByteArray>> &formats)
{
    // The caller owns the result, and the tests hold it in a unique_ptr.
    return new OfferedData(formats);
}

TEST(DroppedAddress, IsTheTextAsGiven)
{
    // Each line is 12 bytes, so 500 copies make 6000 bytes. big is 1048576 bytes. Both must come
    // back whole, not cut.
    const QByteArray lines = QByteArray("http://one/\n").repeated(500);
    const QByteArray big(1 << 20, 'x');
    struct Case {
        const char *what;
        QList<QPair<QString, QByteArray>> formats;
        bool carries;
        QString address;
    };
    const QList<Case> cases = {
        {"a link, both forms", {{"text/uri-list", "http://a.example/x?y=1\r\n"}, {"text/plain", "http://a.example/x?y=1"}},
         true, "http://a.example/x?y=1"},
        {"plain text, blanks kept", {{"text/plain", "  not an address \t"}}, true, "  not an address \t"},
        {"plain text with a charset", {{"text/plain;charset=utf-8", "http://\xe4\xb8\xad.example/"}}, true,
         QString::fromUtf8("http://\xe4\xb8\xad.example/")},
        {"a URI list alone, first entry as written",
         {{"text/uri-list", "# comment\r\nhttp://b.example/%7Ex \r\nhttp://c.example/\r\n"}}, true,
         "http://b.example/%7Ex "},
        {"text up to its NUL", {{"text/plain", QByteArray("http://d/\0tail", 14)}}, true, "http://d/"},
        {"500 lines whole", {{"text/plain", lines}}, true, QString::fromLatin1(lines)},
        {"1 MB whole", {{"text/plain", big}}, true, QString::fromLatin1(big)},
        {"files of a file manager", {{"text/uri-list", "file:///home/u/a.txt\r\nfile:///home/u/b.txt\r\n"},
                                     {"text/plain", "/home/u/a.txt"}}, false, QString()},
        {"a web link among files", {{"text/uri-list", "file:///a\r\nhttp://e/\r\n"}}, true, "file:///a"},
        {"no text at all", {{"application/x-other", "x"}}, false, QString()},
        {"an empty URI list", {{"text/uri-list", "# only a comment\r\n"}}, false, QString()},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMimeData> data(mime(c.formats));
        EXPECT_EQ(CarriesAddress(*data), c.carries) << c.what;
        EXPECT_EQ(DroppedAddress(*data), c.address) << c.what;
    }
}

// Text as Firefox puts it in a drag: UTF-16 in the machine's byte order,
// without a byte-order mark.
QByteArray utf16(const QString &text)
{
    // Two bytes per UTF-16 code unit and no terminator: for ab that is 4 bytes.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

TEST(DroppedLink, BrowsersGiveTheTitle)
{
    const QString page = QStringLiteral("https://example.org/a?b=1&c=2");
    const QByteArray address = page.toUtf8();
    // 20 characters over the limit, so the case shows the title cut to kTitleLimit.
    const QString longTitle = QString(kTitleLimit + 20, QLatin1Char('t'));
    struct Case {
        const char *what;
        QList<QPair<QString, QByteArray>> formats;
        QString address;
        QString title;
    };
    // In text/x-moz-url the title line after the address wins over text/html. A leading FF FE and
    // a trailing UTF-16 NUL are dropped, and CRLF splits lines like LF. UTF-8 is read too. Only
    // the first address and title pair counts. The long title loses its leading tab and is cut to
    // kTitleLimit. From HTML, the title is the text of an anchor whose href matches the address
    // once &amp; is decoded, with tags stripped. A file link from a browser falls back to the
    // plain text, and alone it carries nothing.
    const QList<Case> cases = {
        {"Firefox: a link",
         {{"text/x-moz-url", utf16(page + QStringLiteral("\n中文 Title"))},
          {"text/uri-list", address + "\r\n"},
          {"text/plain", address},
          {"text/html", utf16("<a href=\"" + page + "\">other text</a>")}},
         page, QStringLiteral("中文 Title")},
        {"Firefox: the address bar, with a byte-order mark and a NUL",
         {{"text/x-moz-url", "\xFF\xFE" + utf16(page + QStringLiteral("\r\nPage title")) + QByteArray(2, '\0')}},
         page, "Page title"},
        {"a link in UTF-8, several links: the first",
         {{"text/x-moz-url", address + "\nFirst\nhttps://two.example/\nSecond"}}, page, "First"},
        {"a link without a title line", {{"text/x-moz-url", utf16(page)}, {"text/plain", address}}, page, ""},
        {"a title over lines and tabs, too long",
         {{"text/x-moz-url", utf16(page + "\n\t" + longTitle + "\tmore")}}, page, QString(kTitleLimit, 't')},
        {"Chromium: text/html and text/uri-list",
         {{"text/uri-list", address + "\r\n"},
          {"text/html", "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><a href=\"" +
                            QByteArray(page.toUtf8()).replace("&", "&amp;") + "\">Chromium &amp; <b>co</b></a>"}},
         page, "Chromium & co"},
        {"Chromium with plain text too",
         {{"text/plain", address}, {"text/uri-list", address + "\r\n"},
          {"text/html", "<a href=\"" + address + "\">Linked</a>"}},
         page, "Linked"},
        {"HTML in UTF-16", {{"text/plain", address}, {"text/html", utf16("<a href=\"" + page + "\">Wide</a>")}}, page,
         "Wide"},
        {"HTML whose link goes elsewhere: no title",
         {{"text/plain", address}, {"text/html", "<a href=\"https://other.example/\">Other</a>"}}, page, ""},
        {"a selection with links: the text, no title",
         {{"text/plain", "some words"}, {"text/html", "some <a href=\"https://x.example/\">words</a>"}}, "some words",
         ""},
        {"plain text alone", {{"text/plain", address}}, page, ""},
        {"a file link of a browser: the plain text",
         {{"text/x-moz-url", utf16("file:///tmp/a.html\nA file")}, {"text/plain", "/tmp/a.html"}}, "/tmp/a.html", ""},
        {"a file link alone carries nothing", {{"text/x-moz-url", utf16("file:///tmp/a.html\nA file")}}, "", ""},
    };
    // CarriesAddress must agree with whether the address is empty. DroppedAddress must match
    // DroppedLink's address.
    for (const Case &c : cases) {
        std::unique_ptr<QMimeData> data(mime(c.formats));
        const DroppedPage dropped = DroppedLink(*data);
        EXPECT_EQ(dropped.address, c.address) << c.what;
        EXPECT_EQ(dropped.title, c.title) << c.what;
        EXPECT_EQ(DroppedAddress(*data), c.address) << c.what;
        EXPECT_EQ(CarriesAddress(*data), !c.address.isEmpty()) << c.what;
    }
}

}  // namespace
