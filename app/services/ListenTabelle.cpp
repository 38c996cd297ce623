#include "app/services/ListenTabelle.h"

#include "base/controls/ListenSpalten.h"
#include "base/schema/XLSExportDatei.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/DivUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <memory>

void ListeInTabelleExportieren(QTreeWidget* liste, const QString& name)
{
    IXLSExportFactory* fabrik = glbXLSExportFactory();
    if (!fabrik)
        throw Exception(QStringLiteral("\"Export in Tabelle\" ist in dieser Version noch nicht verfügbar."));
    QList<int> spalten;
    QHeaderView* kopf = liste->header();
    for (int v = 0; v < kopf->count(); ++v)
        if (const int c = kopf->logicalIndex(v); !kopf->isSectionHidden(c) && kopf->sectionSize(c) > 0)
            spalten << c;
    std::unique_ptr<IXLSExport> tabelle = fabrik->CreateXlsExport();
    for (int c = 0; c < spalten.size(); ++c)
        tabelle->AddCell(1, c + 1, liste->headerItem()->text(spalten[c]), QString());
    // An amount as the lists show it ("#,##0.00" in the program's separators).
    const TFormatSettings& fs = FormatSettings();
    const QRegularExpression betrag(QStringLiteral("^-?\\d{1,3}(%1\\d{3})*%2\\d{2}$")
                                        .arg(QRegularExpression::escape(QString(fs.ThousandSeparator)),
                                             QRegularExpression::escape(QString(fs.DecimalSeparator))));
    for (int r = 0; r < liste->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = liste->topLevelItem(r);
        for (int c = 0; c < spalten.size(); ++c) {
            const QString text = it->text(spalten[c]).trimmed();
            QVariant wert = text;
            if (betrag.match(text).hasMatch())
                wert = QString(text).remove(fs.ThousandSeparator).replace(fs.DecimalSeparator, u'.').toDouble();
            tabelle->AddCell(r + 2, c + 1, wert, QString());
        }
    }
    const QString datei = XLSExportZieldatei(ProgExportOrdner, name);
    XLSExportSchreiben(*tabelle, datei);
    OpenDoc(datei);
}

void ListenSpaltenBearbeiten(TListenSpalten* spalten)
{
    if (!spalten || !spalten->Bearbeiten())
        throw Exception(QStringLiteral("\"Spalteneditor...\" ist in dieser Version noch nicht verfügbar."));
}

