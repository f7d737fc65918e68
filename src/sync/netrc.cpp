/*
 * Finds a server password in a netrc-style file. A tokenizer splits the text into words and quoted
 * strings and skips comments; entries() groups the tokens into machine and default blocks;
 * NetrcPasswordIn picks the first block that fits the host and user, trying named machines before
 * default ones. NetrcPassword reads the file only when it opens as a regular file within the size
 * bound and is private to the user, and otherwise reports why it refused.
 */
#include "sync/netrc.h"

#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// A file of passwords larger than this is no .netrc.
constexpr qint64 kMaxNetrcBytes = 1 << 20;

// One machine or default block. The password stays unset when the block gives none, and the lookup
// passes over such blocks.
struct Entry {
    bool isDefault = false;
    QString machine;
    QString login;
    std::optional<QString> password;
};

// Holds a reference to the text, so the text must outlive the tokenizer; m_at only moves forward.
class Tokens {
public:
    explicit Tokens(const QByteArray &text) : m_text(text) {}

    // The next token; none at the end.
    std::optional<QByteArray> next()
    {
        // Skips blanks and whole comments until a real token or the end; a # counts as a comment
        // only where a token would start.
        for (;;) {
            while (m_at < m_text.size() && isBlank(m_text[m_at]))
                ++m_at;
            if (m_at >= m_text.size() || m_text[m_at] != '#')
                break;
            // A comment, to the end of its line.
            const qsizetype end = m_text.indexOf('\n', m_at);
            m_at = end < 0 ? m_text.size() : end + 1;
        }
        if (m_at >= m_text.size())
            return std::nullopt;
        QByteArray token;
        // Quoted: a backslash takes the next character as it is, except n, r and t, which become
        // newline, carriage return and tab. A missing closing quote runs the token to the end of
        // the text.
        if (m_text[m_at] == '"') {
            ++m_at;
            while (m_at < m_text.size() && m_text[m_at] != '"') {
                char c = m_text[m_at++];
                if (c == '\\' && m_at < m_text.size()) {
                    c = m_text[m_at++];
                    if (c == 'n')
                        c = '\n';
                    else if (c == 'r')
                        c = '\r';
                    else if (c == 't')
                        c = '\t';
                }
                token += c;
            }
            ++m_at;  // the closing quote
            return token;
        }
        // Unquoted: the token runs to the next blank, so a # inside a word is kept as part of it.
        while (m_at < m_text.size() && !isBlank(m_text[m_at]))
            token += m_text[m_at++];
        return token;
    }

    // Passes over a macro's body: everything up to the next empty line.
    void skipMacro()
    {
        // A macro ends at the first empty line; with none, the rest of the file is its body.
        const qsizetype end = m_text.indexOf("\n\n", m_at);
        m_at = end < 0 ? m_text.size() : end + 2;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    const QByteArray &m_text;
    qsizetype m_at = 0;
};

std::vector<Entry> entries(const QByteArray &text)
{
    std::vector<Entry> list;
    Tokens tokens(text);
    // Unknown words are passed over one token at a time.
    while (const std::optional<QByteArray> token = tokens.next()) {
        if (*token == "machine") {
            list.push_back({});
            // A machine named by nothing at the end of the file gets an empty name and then
            // matches no host.
            list.back().machine = QString::fromUtf8(tokens.next().value_or(QByteArray()));
        } else if (*token == "default") {
            list.push_back({});
            list.back().isDefault = true;
        } else if (*token == "macdef") {
            // Skips the macro's name, then its body.
            tokens.next();
            tokens.skipMacro();
        } else if (*token == "login" || *token == "password" || *token == "account") {
            // The value is consumed even when it is dropped, so it is never read as a keyword;
            // account values are read and dropped.
            const QString value = QString::fromUtf8(tokens.next().value_or(QByteArray()));
            if (list.empty())
                continue;  // before the first machine: belongs to none
            if (*token == "login")
                list.back().login = value;
            else if (*token == "password")
                list.back().password = value;
        }
    }
    return list;
}

}  // namespace

QString DefaultNetrcPath()
{
    return QDir::homePath() + QStringLiteral("/.netrc");
}

std::optional<QString> NetrcPasswordIn(const QByteArray &text, const QString &host, const QString &user)
{
    const std::vector<Entry> list = entries(text);
    // Two passes: named machines first, then default blocks, so a default earlier in the file
    // never hides a later named machine.
    for (const bool isDefault : {false, true}) {
        for (const Entry &entry : list) {
            if (entry.isDefault != isDefault || !entry.password)
                continue;
            if (!isDefault && entry.machine.compare(host, Qt::CaseInsensitive) != 0)
                continue;
            // A block without a login fits any user.
            if (!entry.login.isEmpty() && entry.login != user)
                continue;
            return entry.password;
        }
    }
    return std::nullopt;
}

NetrcLookup NetrcPassword(const QString &path, const QString &host, const QString &user)
{
    NetrcLookup lookup;
    // A missing file is not an error: refused stays empty and no password is given.
    if (!QFileInfo::exists(path))
        return lookup;
    QFile file(path);
    QString reason;
    if (!platform::OpenRegularFile(file, kMaxNetrcBytes, &reason)) {
        lookup.refused = QCoreApplication::translate("Netrc", "%1 is not used: %2").arg(path, reason);
        return lookup;
    }
    // Privacy is checked on the file already opened.
    if (!platform::IsPrivateFile(file)) {
        lookup.refused = QCoreApplication::translate("Netrc", "%1 is not used: it must be yours alone (chmod 600 %1)").arg(path);
        return lookup;
    }
    lookup.password = NetrcPasswordIn(file.readAll(), host, user);
    return lookup;
}
