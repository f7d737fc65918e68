// The sealed server file: what Linkery seals opens with floccus's own
// decryption (run in Node's WebCrypto exactly as floccus does it), what
// floccus seals opens in Linkery, and every other body is told apart.
#include "sync/serverseal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using serverseal::Form;
using serverseal::OpenResult;

const QByteArray kXbel = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark "
    "Exchange Language 1.0//EN//XML\" \"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"
    "<xbel version=\"1.0\">\n<!--- highestId :2: for Floccus bookmark sync browser extension -->\n"
    "<folder id=\"1\"><title>书签 &amp; more</title><bookmark href=\"https://example.org/\" id=\"2\">"
    "<title>Example</title></bookmark></folder>\n</xbel>");

// floccus's Crypto.decryptAES / encryptAES and WebDav's JSON wrapping, in
// Node: PBKDF2-SHA-256 over the salt's text, 250 000 rounds, AES-GCM with a
// 16-byte IV in front of the ciphertext.
const char *kFloccus = R"JS(
const webcrypto = require('crypto').webcrypto;
const subtle = webcrypto.subtle;
const random = (n) => webcrypto.getRandomValues(new Uint8Array(n));
const enc = new TextEncoder();
async function key(passphrase, salt) {
  const raw = await subtle.importKey('raw', enc.encode(passphrase), 'PBKDF2', false, ['deriveKey']);
  return subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt: enc.encode(salt), iterations: 250000 },
                          raw, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
}
async function decrypt(passphrase, payload, salt) {
  const buffer = Buffer.from(payload, 'base64');
  const plain = await subtle.decrypt({ name: 'AES-GCM', iv: buffer.subarray(0, 16) },
                                     await key(passphrase, salt), buffer.subarray(16));
  return new TextDecoder().decode(plain);
}
async function encrypt(passphrase, message, salt) {
  const iv = random(16);
  const sealed = await subtle.encrypt({ name: 'AES-GCM', iv }, await key(passphrase, salt), enc.encode(message));
  return Buffer.concat([Buffer.from(iv), Buffer.from(sealed)]).toString('base64');
}
(async () => {
  const [mode, passphrase, salt] = process.argv.slice(1);
  const input = require('fs').readFileSync(0, 'utf8');
  if (mode === 'open') {
    const json = JSON.parse(input);
    process.stdout.write(await decrypt(passphrase, json.ciphertext, json.salt));
  } else if (mode === 'seal') {
    const hex = Buffer.from(random(64)).toString('hex');
    process.stdout.write(JSON.stringify({ ciphertext: await encrypt(passphrase, input, hex), salt: hex }));
  } else {
    process.stdout.write(await encrypt(passphrase, input, salt));
  }
})().catch((e) => { console.error(String(e)); process.exit(1); });
)JS";

QByteArray RunFloccus(const QStringList &args, const QByteArray &input)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    EXPECT_FALSE(node.isEmpty()) << "node is installed by scripts/install-deps.sh";
    QProcess process;
    process.start(node, QStringList{QStringLiteral("-e"), QString::fromUtf8(kFloccus), QStringLiteral("--")} + args);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST(ServerSeal, LinkerysSealOpensInFloccusAndFloccussInLinkery)
{
    const QString passphrase = QStringLiteral("correct horse 电池");
    const QByteArray sealed = serverseal::Seal(kXbel, passphrase);
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_EQ(serverseal::FormOf(sealed), Form::Sealed);
    EXPECT_FALSE(sealed.contains("example.org"));
    const QJsonObject json = QJsonDocument::fromJson(sealed).object();
    EXPECT_EQ(json.value("salt").toString().size(), 128) << "64 random bytes in hex";
    EXPECT_EQ(RunFloccus({QStringLiteral("open"), passphrase}, sealed), kXbel);

    QByteArray plain;
    EXPECT_EQ(serverseal::Open(RunFloccus({QStringLiteral("seal"), passphrase}, kXbel), passphrase,
                               QStringLiteral("bookmarks.xbel"), plain),
              OpenResult::Opened);
    EXPECT_EQ(plain, kXbel);

    // The older form: bare base64, salted with the file's name.
    plain.clear();
    const QByteArray legacy =
        RunFloccus({QStringLiteral("bare"), passphrase, QStringLiteral("bookmarks.xbel")}, kXbel);
    EXPECT_EQ(serverseal::FormOf(legacy), Form::Legacy);
    EXPECT_EQ(serverseal::Open(legacy, passphrase, QStringLiteral("bookmarks.xbel"), plain), OpenResult::Opened);
    EXPECT_EQ(plain, kXbel);
}

TEST(ServerSeal, EveryOtherBodyIsToldApart)
{
    const QString passphrase = QStringLiteral("secret");
    const QByteArray sealed = serverseal::Seal(kXbel, passphrase);
    QJsonObject json = QJsonDocument::fromJson(sealed).object();
    QByteArray raw = QByteArray::fromBase64(json.value("ciphertext").toString().toLatin1());
    raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 1);
    QJsonObject flipped = json;
    flipped.insert("ciphertext", QString::fromLatin1(raw.toBase64()));
    QJsonObject otherSalt = json;
    otherSalt.insert("salt", QString(128, QLatin1Char('0')));

    struct Case {
        const char *what;
        QByteArray body;
        QString passphrase;
        OpenResult expected;
    } cases[] = {
        {"sealed, right passphrase", sealed, passphrase, OpenResult::Opened},
        {"sealed, wrong passphrase", sealed, QStringLiteral("Secret"), OpenResult::WrongPassphrase},
        {"one bit of the body changed", QJsonDocument(flipped).toJson(), passphrase, OpenResult::WrongPassphrase},
        {"another salt", QJsonDocument(otherSalt).toJson(), passphrase, OpenResult::WrongPassphrase},
        {"plain XBEL", kXbel, passphrase, OpenResult::NotSealed},
        {"plain XBEL after a byte-order mark", "\xEF\xBB\xBF" + kXbel, passphrase, OpenResult::NotSealed},
        {"JSON without a salt", R"({"ciphertext":"AAAA"})", passphrase, OpenResult::Damaged},
        {"JSON cut short", sealed.left(sealed.size() / 2), passphrase, OpenResult::Damaged},
        {"ciphertext not base64", R"({"ciphertext":"not base64!","salt":"00"})", passphrase, OpenResult::Damaged},
        {"ciphertext too short for IV and tag", R"({"ciphertext":"AAAA","salt":"00"})", passphrase,
         OpenResult::Damaged},
        {"neither XML nor base64", "hello, world", passphrase, OpenResult::Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray plain;
        EXPECT_EQ(serverseal::Open(c.body, c.passphrase, QStringLiteral("bookmarks.xbel"), plain), c.expected);
        EXPECT_EQ(plain.isEmpty(), c.expected != OpenResult::Opened);
        if (c.expected == OpenResult::Opened)
            EXPECT_EQ(plain, kXbel);
    }
    // Every seal has its own salt and IV.
    EXPECT_NE(serverseal::Seal(kXbel, passphrase), sealed);
}

}  // namespace
