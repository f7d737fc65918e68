/*
 * Converts text between QString and a narrow code page through iconv, with UTF-32 in the machine's
 * byte order between the two. One process-wide Converter is made on first use from the locale's
 * codeset, or from UTF-8 when iconv does not know that codeset, and setCodePage swaps it; a mutex
 * guards it. Under UTF-8 the public functions release the lock and let Qt's own UTF-8 coder do the
 * work. A code page is accepted only when tab, line breaks and printable ASCII convert to the same
 * single bytes in both directions.
 */
#include "platform/codepage.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// UTF-32 in the machine's byte order: the form both directions pass through.
constexpr const char *kWide = (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) ? "UTF-32LE" : "UTF-32BE";

// Holds one iconv descriptor for each direction, both opened in the constructor; either one may
// fail to open, and valid() reports that.
class Converter {
public:
    explicit Converter(const QByteArray &name)
        : m_name(name),
          m_toNarrow(iconv_open(name.constData(), kWide)),
          m_toWide(iconv_open(kWide, name.constData()))
    {
    }
    // Closes only the descriptors that opened, since iconv_open returns (iconv_t)-1 on failure and
    // that value must not be passed to iconv_close.
    ~Converter()
    {
        if (valid()) {
            iconv_close(m_toNarrow);
            iconv_close(m_toWide);
        } else {
            if (m_toNarrow != invalid()) iconv_close(m_toNarrow);
            if (m_toWide != invalid()) iconv_close(m_toWide);
        }
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_toNarrow != invalid() && m_toWide != invalid(); }
    const QByteArray &name() const { return m_name; }
    bool isUtf8() const { return m_name.compare("UTF-8", Qt::CaseInsensitive) == 0
                                 || m_name.compare("UTF8", Qt::CaseInsensitive) == 0; }

    // Converts in rounds that fill a 4096-byte buffer. E2BIG only means the buffer is full, so the
    // output made so far is appended and the loop runs again.
    std::string toNarrow(const QString &text, bool *lossy)
    {
        const QList<uint> wide = text.toUcs4();
        std::string out;
        out.reserve(static_cast<size_t>(wide.size()) * 2);
        // Resets the shift state so that a stateful encoding does not carry state over from an
        // earlier call.
        iconv(m_toNarrow, nullptr, nullptr, nullptr, nullptr);
        char *in = reinterpret_cast<char *>(const_cast<uint *>(wide.constData()));
        size_t inLeft = static_cast<size_t>(wide.size()) * sizeof(uint);
        char buffer[4096];
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_toNarrow, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            // A positive return from iconv counts characters converted irreversibly, so they would
            // not read back the same.
            if (rc != static_cast<size_t>(-1) && rc > 0 && lossy)
                *lossy = true;  // converted, but not to be read back the same
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                // Not representable (EILSEQ) or cut short (EINVAL): one
                // character becomes '?'.
                if (lossy)
                    *lossy = true;
                out.push_back('?');
                in += sizeof(uint);
                inLeft -= sizeof(uint);
            }
        }
        // Appends the closing shift sequence that a stateful encoding may still owe.
        flush(m_toNarrow, out);
        return out;
    }

    // Mirrors toNarrow in the other direction. Each byte yields at most one code point, so
    // reserving bytes.size() is enough. Each byte iconv rejects becomes one '?', and conversion
    // resumes at the next byte.
    QString fromNarrow(std::string_view bytes)
    {
        std::vector<char32_t> wide;
        wide.reserve(bytes.size());
        iconv(m_toWide, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(bytes.data());
        size_t inLeft = bytes.size();
        char32_t buffer[1024];
        while (inLeft > 0) {
            char *outPtr = reinterpret_cast<char *>(buffer);
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_toWide, &in, &inLeft, &outPtr, &outLeft);
            wide.insert(wide.end(), buffer,
                        buffer + (outPtr - reinterpret_cast<char *>(buffer)) / sizeof(char32_t));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                wide.push_back(U'?');
                ++in;
                --inLeft;
            }
        }
        return QString::fromUcs4(wide.data(), static_cast<qsizetype>(wide.size()));
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    // iconv with a null input writes only the sequence that returns the output to its initial
    // state; 64 bytes leave room for it.
    static void flush(iconv_t cd, std::string &out)
    {
        char buffer[64];
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
    }

    QByteArray m_name;
    iconv_t m_toNarrow;
    iconv_t m_toWide;
};

// The locale's codeset. An ASCII ("C" or "POSIX") locale is taken as UTF-8:
// Qt itself runs such a locale as C.UTF-8, and ASCII text reads the same.
QByteArray localeCodeset()
{
    const char *set = nl_langinfo(CODESET);
    QByteArray name = set ? QByteArray(set) : QByteArray();
    // An empty codeset, or an ASCII one (glibc names the C locale's codeset ANSI_X3.4-1968), is
    // taken as UTF-8.
    if (name.isEmpty() || name == "ANSI_X3.4-1968" || name.compare("ASCII", Qt::CaseInsensitive) == 0
        || name.compare("US-ASCII", Qt::CaseInsensitive) == 0)
        name = "UTF-8";
    return name;
}

// The converter and its iconv handles serve one caller at a time: imports
// convert on a worker thread while the window converts on its own.
std::mutex &converterMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The slot holding the shared converter. converter() fills it lazily and setCodePage replaces it,
// so callers must hold converterMutex.
Converter *&current()
{
    static Converter *converter = nullptr;
    return converter;
}

Converter &converter()
{
    Converter *&conv = current();
    if (!conv) {
        // The locale's codeset is not put through keepsAscii here; only an unknown codeset falls
        // back to UTF-8.
        conv = new Converter(localeCodeset());
        if (!conv->valid()) {
            delete conv;
            conv = new Converter("UTF-8");
        }
    }
    return *conv;
}

}  // namespace

namespace {

// INI files, data file headers and numbers are ASCII: a code page must keep
// every ASCII character, line breaks included, as the same single byte.
bool keepsAscii(Converter &conv)
{
    // Builds tab, LF, CR and the 95 characters from 0x20 to 0x7E, then requires a byte-for-byte
    // round trip. UTF-16, for example, fails because each character becomes two bytes.
    std::string ascii = "\t\n\r";
    for (char c = 0x20; c < 0x7F; ++c)
        ascii.push_back(c);
    return conv.toNarrow(QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size())), nullptr) == ascii
           && conv.fromNarrow(ascii) == QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

QByteArray wantedName(const QString &name)
{
    // A blank name selects the locale's codeset. The name is converted with toLatin1, which is
    // enough because iconv names are ASCII.
    return name.trimmed().isEmpty() ? localeCodeset() : name.trimmed().toLatin1();
}

}  // namespace

CodePageFit checkCodePage(const QString &name)
{
    // Uses a converter of its own, so no lock is needed and the shared converter is left alone.
    Converter conv(wantedName(name));
    if (!conv.valid())
        return CodePageFit::Unknown;
    return keepsAscii(conv) ? CodePageFit::Usable : CodePageFit::NotAscii;
}

bool setCodePage(const QString &name)
{
    const std::lock_guard<std::mutex> lock(converterMutex());
    // The new converter is built and tested before the old one is deleted, so a refused name
    // leaves the code page in use unchanged.
    auto *next = new Converter(wantedName(name));
    if (!next->valid() || !keepsAscii(*next)) {
        delete next;
        return false;
    }
    delete current();
    current() = next;
    return true;
}

QString codePage()
{
    const std::lock_guard<std::mutex> lock(converterMutex());
    return QString::fromLatin1(converter().name());
}

bool isUtf8CodePage()
{
    const std::lock_guard<std::mutex> lock(converterMutex());
    return converter().isUtf8();
}

std::string toNarrow(const QString &text)
{
    return toNarrow(text, nullptr);
}

std::string toNarrow(const QString &text, bool *lossy)
{
    std::unique_lock<std::mutex> lock(converterMutex());
    Converter &conv = converter();
    if (conv.isUtf8()) {
        // The lock is released because the UTF-8 path uses no shared iconv state; lossy is never
        // set on this path.
        lock.unlock();
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    // The lock stays held through the conversion, because the iconv descriptors keep shift state
    // between calls.
    return conv.toNarrow(text, lossy);
}

QString fromNarrow(std::string_view bytes)
{
    std::unique_lock<std::mutex> lock(converterMutex());
    Converter &conv = converter();
    if (conv.isUtf8()) {
        lock.unlock();
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return conv.fromNarrow(bytes);
}

}  // namespace platform
