/*
 * Collects the amounts of a payment run per pair of scheme and sequence type, and lets the user
 * choose which pairs to post. The caller feeds lines through AddBestand, then calls
 * ShowModalIfMoreThanOne, which builds the list with its rows checked, and reads the choice from
 * GetResultAsFilter. FItemsList holds the groups and the tree holds the check marks; the two are
 * matched by index alone. The sum of the checked groups is shown below the list and decides
 * whether Validate accepts the choice.
 */
#include "app/payments/forms/FSEPAEinzieherSelect.h"

#include "app/payments/forms/FZahlungsverkehrD.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString sesBetrag(Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

} // namespace

TfmSEPAEinzieherSelect::TfmSEPAEinzieherSelect(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmSEPAEinzieherSelect"));
    SetCaption(QStringLiteral("SEPA Einzieher verbuchen"));
    auto* layout = new QVBoxLayout(this);
    lvSEPABestaende = Zahlungsverkehr::Liste(this, "lvSEPABestaende", {QStringLiteral("Typ"), QStringLiteral("Betrag")});
    layout->addWidget(lvSEPABestaende, 1);
    auto* summe = new QHBoxLayout;
    summe->addWidget(new QLabel(QStringLiteral("Buchungsbetrag:"), this));
    lbSummeBetrag = new QLabel(this);
    lbSummeBetrag->setObjectName(QStringLiteral("lbSummeBetrag"));
    summe->addWidget(lbSummeBetrag);
    summe->addStretch();
    layout->addLayout(summe);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    Zahlungsverkehr::OkAbbrechen(this, knoepfe, nbOK, nbCancel, [this] { DoOk(); }, [this] { DoCancel(); });
    layout->addLayout(knoepfe);
    // Every change of a check mark counts anew.
    connect(lvSEPABestaende, &QTreeWidget::itemChanged, this, [this] { summeAnzeigen(); });
    resize(360, 260);
}

QString TfmSEPAEinzieherSelect::SeqTpText(const QString& seqTp)
{
    static const std::pair<const char*, const char*> texte[] = {{"OOFF", "Einmalig"}, {"FRST", "Erster"}, {"RCUR", "Wiederkehrender"},
                                                                {"FNAL", "Letzter"},  {"SEPA", "Zahlung"}, {"TAXS", "Steuer"}};
    for (const auto& [code, text] : texte)
        if (seqTp == QLatin1String(code))
            return QString::fromUtf8(text);
    return seqTp;
}

void TfmSEPAEinzieherSelect::AddBestand(const QString& lclInstrm, const QString& seqTp, Currency betrag)
{
    // A group keeps the place of its first line: 100 for CORE/FRST, 50 for CORE/RCUR and 20 for
    // CORE/FRST leave two entries, 120 and 50.
    for (TSEPAEinzieherSelectItem& i : FItemsList)
        if (i.LclInstrm == lclInstrm && i.SeqTp == seqTp) {
            i.Betrag += betrag;
            return;
        }
    FItemsList.push_back({lclInstrm, seqTp, betrag});
}

void TfmSEPAEinzieherSelect::fuellen()
{
    // Setting check marks would fire itemChanged on a half-filled list; with the signals blocked,
    // the sum is worked out once, by the call at the end.
    const QSignalBlocker still(lvSEPABestaende);
    lvSEPABestaende->clear();
    for (const TSEPAEinzieherSelectItem& i : FItemsList) {
        auto* it = new QTreeWidgetItem(lvSEPABestaende, {i.LclInstrm + u'/' + SeqTpText(i.SeqTp), sesBetrag(i.Betrag)});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Checked);
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    summeAnzeigen();
}

Currency TfmSEPAEinzieherSelect::summe() const
{
    Currency s;
    // Row i stands for FItemsList[i], so sorting the rows would add up the wrong groups.
    for (int i = 0; i < lvSEPABestaende->topLevelItemCount() && i < int(FItemsList.size()); ++i)
        if (lvSEPABestaende->topLevelItem(i)->checkState(0) == Qt::Checked)
            s += FItemsList[size_t(i)].Betrag;
    return s;
}

void TfmSEPAEinzieherSelect::summeAnzeigen() { lbSummeBetrag->setText(sesBetrag(summe())); }

int TfmSEPAEinzieherSelect::ShowModalIfMoreThanOne()
{
    fMode = dmChange;
    fuellen();
    if (FItemsList.size() >= 2) {
        if (TFormBase* main = Application().MainForm())
            move(main->geometry().center() - rect().center());
        return ShowModal();
    }
    if (lvSEPABestaende->topLevelItemCount() > 0)
        lvSEPABestaende->topLevelItem(0)->setCheckState(0, Qt::Checked);
    SetModalResult(mrOk);
    return mrOk;
}

void TfmSEPAEinzieherSelect::Validate()
{
    // Refused both when nothing is checked and when the checked groups cancel out, such as 50 and
    // -50.
    if (summe() == Currency())
        throw EValidationViolation(QStringLiteral("Gesamtbetrag ist 0,00!"));
}

QString TfmSEPAEinzieherSelect::GetResultAsFilter() const
{
    if (FItemsList.size() < 2)
        return QString();
    QString r;
    // The raw sequence code goes into the filter, not the text shown in the list: two checked
    // groups give CORE/FRST|CORE/RCUR|, with a closing bar after the last.
    for (int i = 0; i < lvSEPABestaende->topLevelItemCount() && i < int(FItemsList.size()); ++i)
        if (lvSEPABestaende->topLevelItem(i)->checkState(0) == Qt::Checked)
            r += FItemsList[size_t(i)].LclInstrm + u'/' + FItemsList[size_t(i)].SeqTp + u'|';
    return r;
}
