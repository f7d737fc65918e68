// The rules of drops from other programs: the effect reported back, which
// drags carry an address, and the address as given.
#include "desktop/droprules.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

TEST(DropEffect, FollowsKeysAndWhatTheSourceAllows)
{
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    const Qt::DropActions all = both | Qt::LinkAction;
    struct Case {
        Qt::KeyboardModifiers keys;
        Qt::DropActions allowed;
        Qt::DropAction effect;
    };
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
            if (format != mimeType && !(mimeType == QLatin1String("text/plain") && format.startsWith(mimeType)))
                continue;
            if (type.id() == QMetaType::QString)
                return QString::fromUtf8(bytes);
            return bytes;
        }
        return QVariant();
    }

private:
    QList<QPair<QString, QByteArray>> m_formats;
};

QMimeData *mime(const QList<QPair<QString, QByteArray>> &formats)
{
    return new OfferedData(formats);
}

TEST(DroppedAddress, IsTheTextAsGiven)
{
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

}  // namespace
