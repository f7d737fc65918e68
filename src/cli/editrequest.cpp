/*
 * Turns edit requests and window replies into bytes and back for the hand-over to the window, and
 * makes a request's change through the command it names. Every message starts with the same magic
 * number, and its fields are written and read in one fixed order, so the writing and reading
 * operators must change together. ApplyRequest rebuilds command-line options from a request and
 * checks them as the command line would. It then calls the command's apply, turning a UsageError
 * into kExitUsage and a Failure into kExitFailed, each written to io.err.
 */
#include "cli/editrequest.h"

#include "cli/commands.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMap>
#include <QIODevice>
#include <QTextStream>

namespace cli {
namespace {

constexpr quint32 kMagic = 0x4c4b4331;  // "LKC1"

QDataStream &operator<<(QDataStream &stream, const EditRequest &request)
{
    // The std::map and std::set are copied into Qt containers that QDataStream can write. A tree
    // is sent as the bytes of a data file, so the receiving side finds it in payload, and its tree
    // stays empty.
    QMap<QString, QString> values(request.values);
    QStringList flags(request.flags.begin(), request.flags.end());
    const QByteArray payload = request.tree ? DataFileBytes(*request.tree) : request.payload;
    return stream << request.command << request.args << values << flags << payload << request.json;
}

QDataStream &operator>>(QDataStream &stream, EditRequest &request)
{
    QMap<QString, QString> values;
    QStringList flags;
    stream >> request.command >> request.args >> values >> flags >> request.payload >> request.json;
    request.values = values.toStdMap();
    request.flags = std::set<QString>(flags.begin(), flags.end());
    return stream;
}

}  // namespace

QString EditRequest::value(const QString &name) const
{
    const auto found = values.find(name);
    return found == values.end() ? QString() : found->second;
}

int ApplyRequest(const EditRequest &request, BookTarget &target, Io &io)
{
    const Command *command = FindCommand(request.command);
    if (!command || !command->apply) {
        io.err << kProgram << ": " << QCoreApplication::translate("cli", "unknown change \"%1\"").arg(request.command)
               << '\n';
        return kExitUsage;
    }
    // A request goes through the checks of the command line it came from:
    // one made another way gets no further than linkery-cli's own would.
    Options options;
    options.command = &command->shape;
    options.args = request.args;
    options.flags = request.flags;
    options.json = request.json;
    for (const auto &[name, value] : request.values)
        if (name.startsWith(QLatin1String("--")))  // the rest is what the command prepared
            options.values[name] = value;
    try {
        // A UsageError here ends with kExitUsage before apply runs, so the book is not touched.
        CheckArguments(*command, options);
    } catch (const UsageError &error) {
        io.err << kProgram << ": " << error.text << '\n';
        return kExitUsage;
    }
    try {
        return command->apply(request, target, io);
    } catch (const Failure &failure) {
        io.err << kProgram << ": " << failure.text << '\n';
        return kExitFailed;
    }
}

QByteArray HandOverBytes(const QString &resolvedDataFile, const QString &codePage, const EditRequest &request)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << kMagic << resolvedDataFile << codePage << request;
    return bytes;
}

std::optional<HandOver> HandOverFromBytes(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    quint32 magic = 0;
    HandOver handOver;
    stream >> magic;
    // A wrong magic is rejected before any other field is read.
    if (magic != kMagic)
        return std::nullopt;
    stream >> handOver.resolvedDataFile >> handOver.codePage >> handOver.request;
    // A short or damaged stream leaves a status other than Ok, so truncated bytes give nullopt
    // rather than a half-filled HandOver.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return handOver;
}

QByteArray ReplyBytes(const EditReply &reply)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Status and code are written as qint32, so both sides read a fixed width.
    stream << kMagic << qint32(reply.status) << qint32(reply.code) << reply.out << reply.err;
    return bytes;
}

std::optional<EditReply> ReplyFromBytes(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    quint32 magic = 0;
    qint32 status = 0;
    qint32 code = 0;
    EditReply reply;
    stream >> magic >> status >> code >> reply.out >> reply.err;
    // The status must lie between Done and Refused. For example, a 4 is rejected instead of being
    // cast into the enum.
    if (magic != kMagic || stream.status() != QDataStream::Ok || status < EditReply::Done
        || status > EditReply::Refused)
        return std::nullopt;
    reply.status = EditReply::Status(status);
    reply.code = code;
    return reply;
}

}  // namespace cli
