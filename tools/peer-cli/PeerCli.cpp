// peer-cli: the message bus between this user's programs from a shell: sends and posts the program's messages,
// poses as a companion, and makes or reads the named shared memory the companions use. `peer-cli --help` lists
// the commands and the names the program answers to.
#include "peers/CompanionMessages.h"

#include "winmsg/LocalPeerBus.h"
#include "winmsg/NamedMapping.h"
#include "winmsg/PeerFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Drives the local message bus between this user's programs from a shell. main parses the words
// once into positional words and options, picks the command from the first positional word, and
// either talks through a LocalPeerBus, listens on it as a named peer, or makes or reads named
// shared memory through NamedMapping. Commands that must wait for the bus or keep a mapping alive
// run the QCoreApplication event loop until a timer or an arrival ends it; the rest return at
// once. Failures mostly end with 1, while unknown commands and missing words print the help to
// standard error and end with 2.
struct Arguments
{
    // Every word that is not an option, in order; index 0 is the command. A bare "--" lands here
    // too, since options need more than two characters.
    QStringList positional;
    // A repeated option keeps its last value, because Parse assigns into the map.
    std::map<QString, QString> options;  // "--name" -> value ("" for flags)

    // The fallback is used only when the option is absent. A flag, or an option given as the last
    // word, yields an empty string instead: "--timeout" at the end gives "", which toInt turns
    // into 0.
    QString Option(const char* name, const QString& fallback = {}) const
    {
        const auto it = options.find(QString::fromLatin1(name));
        return it == options.end() ? fallback : it->second;
    }
    // True for flags and for options with a value alike.
    bool Has(const char* name) const { return options.count(QString::fromLatin1(name)) != 0; }
};

// Only these may stand without a value; Parse treats every other option as taking the next word.
const QStringList kFlags = {QStringLiteral("--double"), QStringLiteral("--text"), QStringLiteral("--help")};

// Starts at index 1 to skip the program path. For example, "map-read M --double" makes --double a
// flag because nothing follows it. "map-create M 8 --double 1.5" gives it "1.5", since that word
// does not begin with "--". Any other option takes the next word whatever it is, or "" at the end.
Arguments Parse(const QStringList& all)
{
    Arguments result;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString& word = all[i];
        if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
            // --double and --text take a value for map-create, none for map-read.
            const bool flag = kFlags.contains(word) && (i + 1 >= all.size() || all[i + 1].startsWith(QLatin1String("--")));
            result.options[word] = flag ? QString() : (i + 1 < all.size() ? all[++i] : QString());
        } else {
            result.positional << word;
        }
    }
    return result;
}

// The commands and the names the program answers to come from the program's own tables, so the help cannot drift.
QString HelpText()
{
    using namespace companion;
    QString text;
    QTextStream out(&text);
    out << "usage: peer-cli COMMAND ARGUMENTS...\n"
           "\n"
           "Commands:\n"
           "  find IDENTITY                       is a window listening as IDENTITY? prints found or absent\n"
           "  send PEER NAME [W [L]] [--attach TEXT | --attach-double X] [--timeout MS]\n"
           "                                      send message NAME and wait for the answer; prints\n"
           "                                      \"delivered RESULT\" (exit 0) or \"not delivered\" (exit 1)\n"
           "  post PEER NAME [W [L]] [--attach TEXT]\n"
           "                                      post message NAME without waiting\n"
           "  broadcast NAME [W [L]] [--attach TEXT]\n"
           "                                      post NAME to every window of this user; prints how many\n"
           "  copy-data PEER CODE FILE [--timeout MS]\n"
           "                                      send FILE's bytes (\"-\": standard input) as copy-data CODE\n"
           "  copy-path PEER CODE PATH [--timeout MS]\n"
           "                                      send PATH in a zeroed 260-byte block as copy-data CODE\n"
           "  listen IDENTITY|--as video-recorder|--as tiling [--answer N] [--stall MS] [--count N]\n"
           "         [--until NAME|CODE] [--timeout MS] [--save DIR] [--ready FILE]\n"
           "                                      listen as a companion; one line per arrival:\n"
           "                                      \"message NAME W L BYTES TEXT\" or \"copy-data CODE BYTES SENDER\"\n"
           "  map-create NAME SIZE [--double X] [--text T] [--hold MS] [--ready FILE]\n"
           "                                      make named shared memory and hold it (default 10000 ms)\n"
           "  map-read NAME [--double | --text]   print named shared memory as a double or as text\n"
           "  folder                              print this user's peer folder\n"
           "  --help                              this text\n"
           "\n"
           "The program's main window is PEER \"{6B1E0F3C-5A27-4D9E-8C41-93F2A7D05E18}\".\n"
           "\n"
           "Messages the program answers (send or post NAME to it; W and L are numbers):\n";
    // Pads the name to 26 columns so that the meanings line up. An empty name gives an indented
    // continuation of the previous line.
    const auto line = [&out](const char* name, const QString& meaning) {
        out << "  " << QString::fromLatin1(name).leftJustified(26) << ' ' << meaning << '\n';
    };
    line(kTlvCommand, "W 0: open the path in mapping \"TLV Image Path\" with the length per pixel in");
    line("", "     mapping \"TLV UPP\" (a double), L the unit; W 1: quit; W 2: show window, L the show command");
    line(kNewDocFromFile, "open newdoc.bmp from the \"files\" folder of the peer folder as a new image");
    line(kVideoRecorderFinished, "the video recorder let the capture drivers go: take them again");
    line(kExternalCapture, "capture an image");
    line(kFromImageDatabase, "open the ';'-ended paths of --attach (else of the clipboard)");
    line(kFromAutoMeasure, "take the capture drivers again");
    line(kFromFurtherApplication, "take the capture drivers again");
    line(kAliveRequest, QStringLiteral("the program broadcasts %1").arg(QLatin1String(kAliveResponse)));
    line(kAddZIndicator, "add a Z indicator to the active image: the height as --attach-double X");
    // The codes print as numbers taken from the companion constants.
    out << "\nCopy-data codes the program takes:\n";
    out << "  " << kCopyPackedDib << "   a packed DIB: a new \"" << kTilingImageTitle << "\" document\n";
    out << "  " << kCopyImagePath << "   an image path in a 260-byte block (copy-path)\n";
    out << "  " << kCopyImagePathAgain << "   as " << kCopyImagePath << '\n';
    out << "  " << kCopyPathIgnored << "   accepted, no effect\n";
    out << "\nWhat the program sends, for listen:\n"
        << "  " << kToImageDatabase << ", " << kToAutoMeasure << " (broadcast, text attached), " << kAliveResponse
        << ";\n"
        << "  to the pore scanner \"" << kPoreScanWindowClass << "\": " << kPoreScanCalibration << ", "
        << kPoreScanOpen << ", " << kPoreScanShowWindow << ";\n"
        << "  to \"" << kImageTilingTitle64 << "\": copy-data " << kCopyTilingClosing << ", " << kCopyTilingHello
        << ", " << kCopyImagePath << ".\n"
        << "\nNamed shared memory: \"" << kTlvUnitsPerPixelMapping << "\", \"" << kTlvImagePathMapping
        << "\" (read by the program), \"" << kPoreScanCalibrationMapping << "\", \"" << kPoreScanImageMapping
        << "\" (written by it).\n";
    return text;
}

int Help()
{
    // The same text serves Help (standard output, exit 0) and Usage (standard error, exit 2).
    std::fputs(HelpText().toUtf8().constData(), stdout);
    return 0;
}

int Usage()
{
    std::fputs(HelpText().toUtf8().constData(), stderr);
    return 2;
}

// Base 0 accepts "0x1F" as 31 and "010" as 8; anything else is decimal. A missing index or a word
// that does not parse gives 0, so W and L default to 0.
qint64 Number(const QStringList& words, qsizetype index)
{
    return index < words.size() ? words[index].toLongLong(nullptr, 0) : 0;
}

// Flushing after each line lets a process reading a pipe see every arrival at once while listen is
// still running its event loop.
void Print(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A post leaves from the event loop: it runs a moment before the program ends, or the bytes would go with it.
void LetPostsLeave(QCoreApplication& app)
{
    // Half a second of event loop, then quit returns control to main.
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
}

// Turns a reply into the tool's exit status. An undelivered message prints "not delivered" and
// exits with 1. Otherwise the peer's result value is printed and the exit is 0.
int Report(const PeerReply& reply)
{
    if (!reply.delivered) {
        Print(QStringLiteral("not delivered"));
        return 1;
    }
    Print(QStringLiteral("delivered %1").arg(reply.result));
    return 0;
}

// Runs only after listening has begun or the mapping is written, so a script waiting for the file
// knows the identity or name already exists. A file that cannot be opened is ignored silently.
void TouchReady(const Arguments& args)
{
    const QString ready = args.Option("--ready");
    if (ready.isEmpty())
        return;
    QFile file(ready);
    if (file.open(QIODevice::WriteOnly))
        file.write("ready\n");
}

// Printable text of a payload: the bytes up to the first NUL, as UTF-8.
QString TextOf(const QByteArray& bytes)
{
    // For example, "abc\0def" gives "abc"; with no NUL the whole payload is used.
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

int Listen(QCoreApplication& app, const Arguments& args)
{
    // --as overrides the positional identity. An unknown --as value leaves the positional one, and
    // if both are empty the result is Usage.
    QString identity = args.positional.value(1);
    const QString as = args.Option("--as");
    if (as == QLatin1String("video-recorder"))
        identity = QStringLiteral("Video Recorder");
    else if (as == QLatin1String("tiling"))
        identity = QStringLiteral("Image Tiling (64)");
    if (identity.isEmpty())
        return Usage();

    LocalPeerBus bus;
    if (!bus.Listen(identity)) {
        std::fprintf(stderr, "peer-cli: cannot listen as %s\n", identity.toUtf8().constData());
        return 1;
    }
    // The defaults are to answer 1, not stall, and keep no count limit; a count of 0 means no
    // count limit.
    const qint64 answer = args.Option("--answer", QStringLiteral("1")).toLongLong();
    const int stall = args.Option("--stall", QStringLiteral("0")).toInt();
    const int count = args.Option("--count", QStringLiteral("0")).toInt();
    const QString saveFolder = args.Option("--save");
    int arrived = 0;

    const QString until = args.Option("--until");
    // The stall sleeps inside the arriving message's handler, before the reply is set, so a sender
    // waiting on send sees a slow answer. The exit is queued with a zero timer instead of called
    // directly, so the current handler returns first.
    const auto arrivedOne = [&](const QString& what) {
        if (stall > 0)
            QThread::msleep(static_cast<unsigned long>(stall));
        bus.SetReply(answer);
        ++arrived;
        // The --until value matches a message name, or a copy-data code written in decimal, such
        // as "74".
        if ((count > 0 && arrived >= count) || (!until.isEmpty() && what == until))
            QTimer::singleShot(0, &app, [&app] { app.exit(0); });
    };
    QObject::connect(&bus, &PeerBus::registeredMessage,
                     [&](const QString& name, qint64 w, qint64 l, const QByteArray& attachment) {
                         Print(QStringLiteral("message %1 %2 %3 %4 %5")
                                   .arg(name)
                                   .arg(w)
                                   .arg(l)
                                   .arg(attachment.size())
                                   .arg(TextOf(attachment)));
                         arrivedOne(name);
                     });
    QObject::connect(&bus, &PeerBus::copyData, [&](quint32 code, const QByteArray& bytes, const QString& sender) {
        Print(QStringLiteral("copy-data %1 %2 %3 %4").arg(code).arg(bytes.size()).arg(sender, TextOf(bytes)));
        if (!saveFolder.isEmpty()) {
            // The file number is the count before this arrival, so the first copy-data with code 5
            // is saved as copy-5-0.bin. A failed save is skipped.
            QFile file(QDir(saveFolder).filePath(QStringLiteral("copy-%1-%2.bin").arg(code).arg(arrived)));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        arrivedOne(QString::number(code));
    });
    const int timeout = args.Option("--timeout", QStringLiteral("0")).toInt();
    if (timeout > 0)
        QTimer::singleShot(timeout, &app, [&app, count, until] { app.exit(count > 0 || !until.isEmpty() ? 1 : 0); });
    TouchReady(args);
    return app.exec();
}

int MapCreate(QCoreApplication& app, const Arguments& args)
{
    const QString name = args.positional.value(1);
    // The size goes through Number, so hexadecimal is accepted; 0, negative or unparsable sizes
    // give Usage.
    const qint64 size = Number(args.positional, 2);
    if (name.isEmpty() || size <= 0)
        return Usage();
    NamedMapping mapping;
    if (!mapping.Create(name.toStdString(), static_cast<size_t>(size))) {
        std::fputs("peer-cli: cannot create the mapping\n", stderr);
        return 1;
    }
    bool written = true;
    // The value is written at offset 0 and cut to the mapping's size: a 4-byte mapping keeps only
    // the double's first 4 bytes.
    if (args.Has("--double")) {
        const double value = args.Option("--double").toDouble();
        written = mapping.Write(0, &value, std::min<size_t>(sizeof value, mapping.size()));
    }
    // The text also starts at offset 0, so giving both options lets the text overwrite the double.
    // The result is kept only if both writes succeed.
    if (args.Has("--text")) {
        const QByteArray text = args.Option("--text").toUtf8();
        written = mapping.Write(0, text.constData(), std::min<size_t>(static_cast<size_t>(text.size()), mapping.size()))
                  && written;
    }
    if (!written) {
        std::fputs("peer-cli: cannot write the mapping\n", stderr);
        return 1;
    }
    // The name lasts while its creator keeps it open.
    const int hold = args.Option("--hold", QStringLiteral("10000")).toInt();
    QTimer::singleShot(hold, &app, &QCoreApplication::quit);
    TouchReady(args);
    return app.exec();
}

int MapRead(const Arguments& args)
{
    NamedMapping mapping;
    if (args.positional.value(1).isEmpty() || !mapping.Open(args.positional.value(1).toStdString(), 1)) {
        std::fputs("peer-cli: no such mapping\n", stderr);
        return 1;
    }
    // Read as it is now: a companion may have made it smaller since it was opened.
    const std::string bytes = mapping.ReadPrefix(mapping.size());
    // Needs at least 8 bytes. Printing 17 significant digits makes the printed number read back as
    // the same double.
    if (args.Has("--double")) {
        double value = 0;
        if (bytes.size() < sizeof value) {
            std::fputs("peer-cli: the mapping holds no double\n", stderr);
            return 1;
        }
        std::memcpy(&value, bytes.data(), sizeof value);
        Print(QString::number(value, 'g', 17));
    } else {
        // c_str stops at the first NUL, so text written shorter than the mapping prints without
        // the trailing zero bytes.
        Print(QString::fromUtf8(bytes.c_str()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Arguments args = Parse(QCoreApplication::arguments());
    const QString command = args.positional.value(0);
    // Help is checked before the commands, so --help wins even alongside a valid command.
    if (args.Has("--help") || command == QLatin1String("-h") || command == QLatin1String("help"))
        return Help();
    // This timeout applies to send, copy-data and copy-path; listen reads --timeout again with its
    // own default of 0.
    const int timeout = args.Option("--timeout", QString::number(kPeerSendTimeoutMs)).toInt();
    QByteArray attachment = args.Option("--attach").toUtf8();
    // --attach-double replaces any --attach text. For example, 1.0 has the bits
    // 0x3FF0000000000000, which go out as the bytes 00 00 00 00 00 00 F0 3F.
    if (args.Has("--attach-double")) {
        // Eight bytes, little-endian, as the program reads a number handed over.
        const double value = args.Option("--attach-double").toDouble();
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        attachment.clear();
        for (size_t i = 0; i < sizeof bits; ++i)
            attachment.append(static_cast<char>(bits >> (8 * i)));
    }
    LocalPeerBus bus;

    if (command == QLatin1String("find")) {
        const bool found = bus.FindWindow(args.positional.value(1));
        Print(found ? QStringLiteral("found") : QStringLiteral("absent"));
        return found ? 0 : 1;
    }
    // Needs PEER and NAME. With fewer words the command falls through to Usage at the end.
    if (command == QLatin1String("send") && args.positional.size() >= 3)
        return Report(bus.SendMessage(args.positional[1], args.positional[2], Number(args.positional, 3),
                                      Number(args.positional, 4), timeout, attachment));
    // "posted" means only that PostMessage accepted the message. The event loop runs before the
    // line is printed, so the post has left by the time a script reads it.
    if (command == QLatin1String("post") && args.positional.size() >= 3) {
        const bool posted = bus.PostMessage(args.positional[1], args.positional[2], Number(args.positional, 3),
                                            Number(args.positional, 4), attachment);
        LetPostsLeave(app);
        Print(posted ? QStringLiteral("posted") : QStringLiteral("not delivered"));
        return posted ? 0 : 1;
    }
    // Exits 0 even when no window was reached; the count is printed for the caller to judge.
    if (command == QLatin1String("broadcast") && args.positional.size() >= 2) {
        const int reached = bus.Broadcast(args.positional[1], Number(args.positional, 2), Number(args.positional, 3),
                                          attachment);
        LetPostsLeave(app);
        Print(QStringLiteral("reached %1").arg(reached));
        return 0;
    }
    if (command == QLatin1String("copy-data") && args.positional.size() >= 4) {
        QFile file;
        // "-" reads standard input. Otherwise the comma sets the file name before opening it,
        // inside a single expression.
        const bool opened = args.positional[3] == QLatin1String("-")
                                ? file.open(stdin, QIODevice::ReadOnly)
                                : (file.setFileName(args.positional[3]), file.open(QIODevice::ReadOnly));
        if (!opened) {
            std::fputs("peer-cli: cannot read the file\n", stderr);
            return 1;
        }
        return Report(bus.SendCopyData(args.positional[1], static_cast<quint32>(Number(args.positional, 2)),
                                       file.readAll(), timeout));
    }
    if (command == QLatin1String("copy-path") && args.positional.size() >= 4) {
        // The block is always 260 bytes, filled with zeros and then the path's UTF-8 bytes; a
        // longer path is cut at 260.
        QByteArray block(260, '\0');
        const QByteArray path = args.positional[3].toUtf8();
        std::memcpy(block.data(), path.constData(), std::min<size_t>(static_cast<size_t>(path.size()), 260));
        return Report(bus.SendCopyData(args.positional[1], static_cast<quint32>(Number(args.positional, 2)), block,
                                       timeout));
    }
    if (command == QLatin1String("listen"))
        return Listen(app, args);
    if (command == QLatin1String("map-create"))
        return MapCreate(app, args);
    if (command == QLatin1String("map-read"))
        return MapRead(args);
    if (command == QLatin1String("folder")) {
        // Companions put the bitmap of "QRX New Doc" as newdoc.bmp into its "files" sub-folder.
        Print(PeerFolder());
        // Exits 1 when no peer folder is known, after printing the empty line.
        return PeerFolder().isEmpty() ? 1 : 0;
    }
    // Reached by an unknown command or by a known one with too few positional words.
    return Usage();
}
