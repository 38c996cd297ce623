// "RAIKA XLS-Kassabuch": a cash book saved from a spreadsheet as tab-separated text. Every entry
// is booked between the cash or bank account, asked for at each run with the document type, and
// the entry's counter account: a receipt debits the cash account, a payment credits it.

#include "app/converters/Konverter.h"
#include "app/converters/RaikaKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmVtlImportConverter_RAIKA::TfmVtlImportConverter_RAIKA(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmVtlImportConverter_RAIKA"));
    setWindowTitle(QStringLiteral("Optionen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edBelegart = new QLineEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    form->addRow(QStringLiteral("Belegart:"), edBelegart);
    edKassaKonto = new QLineEdit(this);
    edKassaKonto->setObjectName(QStringLiteral("edKassaKonto"));
    lbKassaKonto = new QLabel(QStringLiteral("Kassa-/Bankkonto:"), this);
    lbKassaKonto->setObjectName(QStringLiteral("lbKassaKonto"));
    lbKassaKonto->setBuddy(edKassaKonto);
    form->addRow(lbKassaKonto, edKassaKonto);
    connect(edBelegart, &QLineEdit::textEdited, edBelegart, [this](const QString& t) {
        if (t != t.toUpper())
            edBelegart->setText(t.toUpper());
    });
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    layout->addWidget(nbOK);
    setTabOrder(edBelegart, edKassaKonto);
    edBelegart->setFocus();
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
}

namespace raikakonverter {

// A date of three point-separated parts, day, month and year; a two-digit year is of this
// century. Anything else, or a combination that is no date, gives 0 (the empty date).
TDateTime kassabuchDatum(const QString& text)
{
    const QStringList t = text.trimmed().split(u'.');
    if (t.size() != 3)
        return TDateTime();
    int teil[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        teil[i] = t[i].trimmed().toInt(&ok);
        if (!ok)
            teil[i] = 0;
    }
    if (teil[2] < 100)
        teil[2] += 2000;
    const QDate d(teil[2], teil[1], teil[0]);
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
}

// An amount column: grouping points removed, a decimal comma. The empty cell is 0; any other
// text that is no amount raises, naming file, line and column, so that no entry goes unbooked
// without a word.
Currency kassabuchBetrag(const QString& text, const QString& datei, int zeile, int spalte)
{
    const QString t = text.trimmed();
    Currency wert;
    if (t.isEmpty())
        return wert;
    if (!DezimalKommaBetrag(t, wert))
        throw EConvertError(QStringLiteral("%1 Zeile %2 Spalte %3: \"%4\" ist kein gültiger Betrag").arg(QFileInfo(datei).fileName()).arg(zeile).arg(spalte + 1).arg(t));
    return wert;
}

void Umsetzen(const QString& ein, const QString& journal, const QString& belegart, const QString& kassa)
{
    // Every line is read before the journal is written: an error leaves no half journal.
    std::vector<QString> zeilen;
    TVtlTextReader r(ein);
    QString z;
    int n = 0;
    while (r.ReadLine(z)) {
        ++n;
        const QStringList f = z.split(u'\t');
        if (f.size() < 6)
            continue;
        const auto spalte = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
        const TDateTime datum = kassabuchDatum(spalte(4));
        // A header or blank line of the sheet is no entry: it has no date or no counter account.
        if (spalte(4).isEmpty() || spalte(5).isEmpty() || spalte(6).isEmpty() || datum == TDateTime())
            continue;
        const Currency einnahme = kassabuchBetrag(spalte(0), ein, n, 0), ausgabe = kassabuchBetrag(spalte(1), ein, n, 1);
        if (einnahme == Currency() && ausgabe == Currency())
            continue;
        TVtlBewImportLine l;
        l.SetInt(QStringLiteral("Lfnd_Nr"), n);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.Set(QStringLiteral("Belegart"), belegart);
        l.Set(QStringLiteral("Belegnummer"), spalte(5));
        l.Set(QStringLiteral("Buchungstext"), spalte(9));
        l.Set(QStringLiteral("Kostenstelle"), spalte(7));
        const bool einnahmeZeile = einnahme != Currency();
        l.Set(QStringLiteral("Soll_Konto"), einnahmeZeile ? kassa : spalte(6));
        l.Set(QStringLiteral("Haben_Konto"), einnahmeZeile ? spalte(6) : kassa);
        l.SetBetrag(QStringLiteral("Brutto"), einnahmeZeile ? einnahme : ausgabe);
        l.SetMwstProzent(Currency());
        zeilen.push_back(l.GetasString());
    }
    TVtlTextWriter w(journal, true);
    for (const QString& s : zeilen)
        w.WriteLine(s);
    w.Close();
}

class TVtlImportConverter_RAIKA : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RAIKA XLS-Kassabuch"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.txt"); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter(journal, true).Close();
        QString belegart, kassa;
        {
            TfmVtlImportConverter_RAIKA f(Application().MainForm());
            if (f.ShowModal() != mrOk)
                throw ESilentRIViolation(QStringLiteral("Abbruch"));
            belegart = f.edBelegart->text().trimmed().toUpper();
            kassa = f.edKassaKonto->text().trimmed();
        }
        Umsetzen(ein, journal, belegart, kassa);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }
};

} // namespace raikakonverter

namespace Konverter {
void RaikaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RAIKA XLS-Kassabuch"), [] { return std::make_unique<raikakonverter::TVtlImportConverter_RAIKA>(); });
}
} // namespace Konverter
