// What every test program runs with, whatever starts it (ctest, a person,
// a debugger): the sanitizers' options and no installed translation, so
// the texts read are the sources. Linked into each test program itself,
// so the sanitizer runtime finds these hooks.
#include <QByteArray>
#include <QtGlobal>

// Allocations that system libraries keep for the life of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

namespace {

// Before main: set and empty means no translation at all.
const bool g_sourceTexts = [] {
    if (!qEnvironmentVariableIsSet("LINKERY_TRANSLATIONS"))
        qputenv("LINKERY_TRANSLATIONS", QByteArray());
    return true;
}();

}  // namespace
