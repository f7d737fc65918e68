#pragma once
// `linkery:` addresses, no window: what a browser's bookmarklet, xdg-open or
// a script hands Linkery to add a page,
//
//     linkery://add?url=ADDRESS&title=TITLE&remark=TEXT
//
// read as outside input. The query is percent-decoded exactly once, as
// UTF-8. In the title and the remark a '+' is a blank (the form encoding
// that URLSearchParams writes); in the url a '+' stays a '+', since a web
// address holds no blanks and '+' is one of its characters (encodeURIComponent
// writes a '+' as %2B anyway). Only http:, https: and ftp: addresses are
// taken. A title or remark longer than the item dialog holds is cut, and the
// request says so; an address longer than that is refused, since a cut
// address names another page. Nothing here adds anything: the request fills
// the new item dialog, and the user confirms.

#include <QString>

struct PageAddRequest {
    QString address;  // trimmed, the scheme in lower case
    QString title;    // on one line: line breaks and tabs became blanks
    QString remark;   // its line breaks as given
    bool titleCut = false;
    bool remarkCut = false;
};

enum class PageAddressFault {
    None,
    NotLinkery,      // not a linkery: address at all
    TooLong,         // the linkery: address itself is beyond all reason (megabytes)
    UnknownAction,   // linkery://something-else?...: detail names it (empty: none given)
    BadEscape,       // a '%' not followed by two hexadecimal digits: detail shows it
    RepeatedField,   // url, title or remark given twice: detail names it
    NotUtf8,         // a field's bytes are no UTF-8 text: detail names it
    MissingUrl,      // no url, or an empty one
    BadAddress,      // the url is no web address: detail shows it
    SchemeRefused,   // the url's scheme is not http, https or ftp: detail names it
    AddressTooLong,  // the url is longer than an item's address may be: detail its length
};

struct PageAddressResult {
    PageAddressFault fault = PageAddressFault::None;
    QString detail;
    PageAddRequest request;  // filled when fault is None
    bool ok() const { return fault == PageAddressFault::None; }
};

// Whether `argument` is meant as a linkery: address (its scheme, after
// trimming, in any letter case), so a caller can tell it from a file name or
// a web address before parsing it.
bool IsPageAddress(const QString &argument);

// Reads a linkery: address.
PageAddressResult ParsePageAddress(const QString &text);

// The checks of a linkery: address applied to fields given apart (an address
// taken from the clipboard or the command line): the scheme and form of the
// address, its length, the title and remark cut to their limits.
PageAddressResult CheckPageFields(const QString &address, const QString &title = QString(),
                                  const QString &remark = QString());

// Why a linkery: address or its fields were refused, in plain words, in the
// language installed. Empty when nothing was refused.
QString PageAddressFaultText(const PageAddressResult &result);

// What the dialog says when the title or the remark was cut ("标题超过 255
// 个字符，只保留了前面的部分。"); empty when nothing was cut.
QString PageAddressCutText(const PageAddRequest &request);

// The linkery: address of a request, each field percent-encoded as
// encodeURIComponent does (the bookmarklet's form); empty fields left out.
QString MakePageAddress(const QString &address, const QString &title = QString(),
                        const QString &remark = QString());

// `text` as a title: every run of characters up to code 32 (line breaks,
// tabs, blanks) one blank, none at the ends, at most the title's limit
// without splitting a surrogate pair. `cut` tells whether it was cut.
QString OneLineTitle(const QString &text, bool *cut = nullptr);
