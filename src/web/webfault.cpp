#include "web/webfault.h"

#include "platform/language.h"

#include <QCoreApplication>

QString HttpStatusText(int status, const QString &reasonPhrase)
{
    return reasonPhrase.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(reasonPhrase);
}

QString WebFaultText(WebFault fault, const WebFaultFacts &facts, bool chinese)
{
    auto say = [chinese](const char *english, const char *zh) {
        return platform::EitherWording("WebFault", english, zh, chinese);
    };
    switch (fault) {
    case WebFault::None: return QString();
    case WebFault::NotWeb:
        return say(QT_TRANSLATE_NOOP("WebFault", "only the titles of http and https pages can be fetched"), "只能获取 http 和 https 网页的标题");
    case WebFault::HttpStatus:
        return say(QT_TRANSLATE_NOOP("WebFault", "the server answered %1"), "服务器答复 %1")
            .arg(HttpStatusText(facts.status, facts.reasonPhrase));
    case WebFault::HostNotFound: return say(QT_TRANSLATE_NOOP("WebFault", "host not found"), "找不到主机");
    case WebFault::Refused: return say(QT_TRANSLATE_NOOP("WebFault", "connection refused"), "连接被拒绝");
    case WebFault::Closed: return say(QT_TRANSLATE_NOOP("WebFault", "connection closed without an answer"), "连接被关闭，没有答复");
    case WebFault::TimedOut: return say(QT_TRANSLATE_NOOP("WebFault", "no answer in time"), "超时，没有答复");
    case WebFault::TooManyRedirects:
        return say(QT_TRANSLATE_NOOP("WebFault", "too many redirects (%1)"), "重定向次数过多 (%1)").arg(facts.redirects);
    case WebFault::RedirectLoop: return say(QT_TRANSLATE_NOOP("WebFault", "redirect loop"), "重定向循环");
    case WebFault::RedirectNowhere:
        return say(QT_TRANSLATE_NOOP("WebFault", "redirect without a usable new address"), "重定向没有可用的新地址");
    case WebFault::Tls: return say(QT_TRANSLATE_NOOP("WebFault", "secure connection failed: %1"), "安全连接失败：%1").arg(facts.detail);
    case WebFault::Network: return say(QT_TRANSLATE_NOOP("WebFault", "network error: %1"), "网络错误：%1").arg(facts.detail);
    case WebFault::NotHtml:
        return say(QT_TRANSLATE_NOOP("WebFault", "not a web page (%1)"), "不是网页 (%1)")
            .arg(facts.contentType.isEmpty() ? QStringLiteral("binary") : facts.contentType);
    case WebFault::NoTitle:
        if (facts.cutShort)
            return say(QT_TRANSLATE_NOOP("WebFault", "no title in the first %1 KB of the page"), "网页的前 %1 KB 中没有标题")
                .arg(facts.bytesRead / 1024);
        return say(QT_TRANSLATE_NOOP("WebFault", "the page has no title"), "网页没有标题");
    }
    return QString();
}
