// Turns a user's guide written in Markdown into the PDF that the program's Help opens. Runs at build time:
//   vistrel_guide_pdf <guide.md> <out.pdf> <font family>
// The font family is the one the guide's language reads in (a Hangul face for the Korean guide); the PDF embeds it.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <guide.md> <out.pdf> <font family>\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument guide;
    QFont font(QString::fromUtf8(argv[3]));
    font.setPointSizeF(10.5);
    guide.setDefaultFont(font);
    guide.setMarkdown(markdown);

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(guide.toPlainText().section(QLatin1Char('\n'), 0, 0));
    writer.setCreator(QStringLiteral("Vistrel"));
    guide.print(&writer);
    return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
