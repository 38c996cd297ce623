/*
 * Writes a manager's pipelines as XML, passes on the names of printed files and reads ANSI text
 * line by line. The three parts share no state and can be used apart. The XML export moves the
 * cursor of the pipelines it walks and leaves it at their end. PrintFile reaches a process-wide
 * receiver, which SetPrintFileHook has to set beforehand.
 */
#include "app/printing/HBBaseDruck.h"

#include "report/ReportPipeline.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace RBtoXML {

bool RBtoXMLProcessPipelineToFile(TPipelineMgr& mgr, const QString& datei, QString& fehler)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a return before
    // that leaves an existing file as it was.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly)) {
        fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(datei);
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Pipelines"));
    // Pipeline 0 is the print system and is left out: a count of 3 writes pipelines 1 and 2.
    for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
        TDataPipeline* p = mgr.GetPipeline(i);
        if (!p)
            continue;
        w.writeStartElement(QStringLiteral("Pipeline"));
        w.writeAttribute(QStringLiteral("Name"), p->Name());
        w.writeAttribute(QStringLiteral("UserName"), p->UserName());
        const QStringList felder = p->FieldNames();
        for (p->First(); !p->Eof(); p->Next()) {
            w.writeStartElement(QStringLiteral("Record"));
            for (const QString& feld : felder) {
                w.writeStartElement(QStringLiteral("Field"));
                w.writeAttribute(QStringLiteral("Name"), feld);
                w.writeCharacters(p->FieldValue(feld).toString());
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError() || !f.commit()) {
        fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(datei);
        return false;
    }
    return true;
}

} // namespace RBtoXML

namespace TVirtualUIHlp {
namespace {
std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace
void SetPrintFileHook(std::function<void(const QString&)> h) { hook() = std::move(h); }
void PrintFile(const QString& datei)
{
    if (hook())
        hook()(datei);
}
} // namespace TVirtualUIHlp

TTextReader::TTextReader(const QString& datei)
    : m_file(datei)
{
    // A failed open shows in Offen(), and ReadLine then answers false.
    m_file.open(QIODevice::ReadOnly);
}

bool TTextReader::ReadLine(QString& zeile)
{
    if (!m_file.isOpen() || m_file.atEnd())
        return false;
    QByteArray z = m_file.readLine();
    // "abc\r\n" becomes "abc"; an empty line still answers true, with empty text.
    while (z.endsWith('\n') || z.endsWith('\r'))
        z.chop(1);
    zeile = AnsiToStr(z);
    return true;
}
