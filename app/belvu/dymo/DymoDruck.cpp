/*
 * Prints one label through an exchangeable print service. Connect asks the service once and keeps
 * the answer; Open, GetDymoPrinters, SelectPrinter and Print refuse without it, so Connect has to
 * come first, while SetField and Show do not check it. SelectPrinter stores the queue name that
 * Print later paints the label on. The service is a single object for the whole process, filled
 * from CUPS at first use and replaced through SetDymoDruckdienst.
 */
#include "app/belvu/dymo/DymoDruck.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <cups/cups.h>

namespace {

bool cupsAntwortet()
{
    // A connection to the scheduler, not only a configuration file: a stopped CUPS means no
    // label can be printed, whatever queues were set up.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    // The connect above blocks for at most 3000 ms, so a host that does not answer delays Connect
    // by that time and then counts as not reachable.
    if (!http)
        return false;
    httpClose(http);
    return true;
}

} // namespace

TDymoDruckdienst CupsDruckdienst()
{
    TDymoDruckdienst d;
    d.Erreichbar = cupsAntwortet;
    d.Drucker = [] { return QPrinterInfo::availablePrinterNames(); };
    d.Einrichten = [](QPrinter& p, const QString& name) {
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(name);
    };
    return d;
}

TDymoDruckdienst& DymoDruckdienst()
{
    static TDymoDruckdienst dienst = CupsDruckdienst();
    return dienst;
}

TDymoDruckdienst SetDymoDruckdienst(TDymoDruckdienst dienst)
{
    // The swap leaves the former service in the parameter, so the caller can keep it and install
    // it again later.
    std::swap(DymoDruckdienst(), dienst);
    return dienst;
}

bool TDymoLabelDruck::Connect()
{
    const TDymoDruckdienst& d = DymoDruckdienst();
    // An empty Erreichbar counts as not connected, so a service without functions is refused here
    // instead of throwing when called.
    m_verbunden = d.Erreichbar && d.Erreichbar();
    return m_verbunden;
}

void TDymoLabelDruck::Disconnect()
{
    m_verbunden = false;
    m_drucker.clear();
}

bool TDymoLabelDruck::Open(const QString& datei) { return m_verbunden && m_label.Open(datei); }

bool TDymoLabelDruck::SetField(const QString& name, const QString& wert) { return m_label.SetField(name, wert); }

QString TDymoLabelDruck::GetDymoPrinters() const
{
    const TDymoDruckdienst& d = DymoDruckdienst();
    return m_verbunden && d.Drucker ? d.Drucker().join(QLatin1Char('|')) : QString();
}

bool TDymoLabelDruck::SelectPrinter(const QString& name)
{
    const TDymoDruckdienst& d = DymoDruckdienst();
    // The queue list is fetched anew and compared exactly, with case. On a refusal the earlier
    // choice in m_drucker stays.
    if (!m_verbunden || !d.Drucker || name.isEmpty() || !d.Drucker().contains(name))
        return false;
    m_drucker = name;
    return true;
}

void TDymoLabelDruck::seiteEinrichten(QPrinter& printer) const
{
    // twips: 1440 to the inch
    const QSizeF papier = m_label.Papier();
    printer.setFullPage(true);
    // The paper goes in unturned and the orientation turns it: 5040 twips are 3.5 inches, or 88.9
    // mm.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(papier.width() / 1440 * 25.4, papier.height() / 1440 * 25.4),
                                                QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      m_label.Quer() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

bool TDymoLabelDruck::Print(int kopien, bool)
{
    const TDymoDruckdienst& d = DymoDruckdienst();
    if (!m_verbunden || !m_label.Offen() || m_drucker.isEmpty() || !d.Einrichten)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // The queue is set before the page, so that the layout is applied to the printer that will
    // print it.
    d.Einrichten(printer, m_drucker);
    printer.setDocName(QStringLiteral("Etikett"));
    seiteEinrichten(printer);
    printer.setCopyCount(kopien);
    QPainter p;
    if (!printer.isValid() || !p.begin(&printer))
        return false;
    m_label.Zeichnen(p, printer.pageLayout().fullRectPixels(printer.resolution()));
    return p.end();
}

void TDymoLabelDruck::Show()
{
    QPrinter printer(QPrinter::HighResolution);
    // The preview needs no queue: PDF output lets it work without a connection or a selected
    // printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    seiteEinrichten(printer);
    QPrintPreviewDialog dlg(&printer, Application().MainForm());
    dlg.setObjectName(QStringLiteral("dlgEtikettVorschau"));
    dlg.setWindowTitle(QStringLiteral("Etikett"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this](QPrinter* pr) {
        QPainter p(pr);
        m_label.Zeichnen(p, pr->pageLayout().fullRectPixels(pr->resolution()));
    });
    dlg.exec();
}
