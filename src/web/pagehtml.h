#pragma once
// What Linkery reads of a web page's HTML, no window and no network: the
// page's character set, its title, and the text of a link in an HTML
// fragment that a browser's drag carries.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The charset parameter of a Content-Type header ("text/html; charset=GBK"
// gives "gbk"), lower case, without quotes; empty when there is none.
QByteArray CharsetOfContentType(const QByteArray &contentType);

// The character set a page declares in its head: <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=...">, lower case;
// empty when it declares none before its body.
QByteArray DeclaredMetaCharset(QByteArrayView bytes);

// The page's bytes as text, in the character set that wins as a browser
// chooses it: a byte-order mark, then the header's charset, then the page's
// own declaration, then UTF-8 when the bytes are valid UTF-8, else GB18030
// (what undeclared pages in Chinese are written in). Labels are read as
// browsers read them (gb2312 and gbk decode as GB18030, iso-8859-1 as
// windows-1252). A start of the page that was cut mid-character loses only
// that character.
QString DecodePageBytes(QByteArrayView bytes, const QByteArray &contentType);

// The title of a page: the text of its <title> before the body, else the
// content of its og:title meta tag (property= or name=); character
// references decoded, blanks collapsed, cut to the title's limit (`cut`
// tells). Comments, scripts and styles are passed over. Empty when the page
// has neither.
QString PageTitleInHtml(const QString &html, bool *cut = nullptr);

// PageTitleInHtml of DecodePageBytes.
QString PageTitleFromBytes(QByteArrayView bytes, const QByteArray &contentType, bool *cut = nullptr);

// Whether the bytes read so far hold the whole head of the page (its
// </head> or the start of its body), after which no title is to come.
bool PageHeadComplete(QByteArrayView bytes);

// The text of the first link (<a href="...">) in an HTML fragment whose
// address is `address` (compared trimmed, character references decoded),
// tags inside it left out, blanks collapsed, cut to the title's limit.
// Empty when there is no such link or it has no text.
QString LinkTextInHtml(const QString &html, const QString &address);
