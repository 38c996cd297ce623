/*
 * Puts a list's special sort orders above the index rows of the base dialog and translates between
 * the chosen row and its letter. The shared state is fAuswahl: the row change, SetSelectedText and
 * FormShow set it, and GetSelectedText answers from it. The mode must be set before a text is
 * passed in or the form is shown, because both look up the orders by it.
 */
#include "app/balances/SaldenListeIndexB.h"

#include <QtWidgets/QTreeWidget>

#include <vector>

namespace {

struct TSonderSortierung {
    int auswahl;
    const char* name;
    const char* beschreibung;
    QChar buchstabe;
};

// Codes and letters are unique only within a mode: -1 is "W" for the trial balance but "M" for the
// payment analysis. The other modes have no special orders.
std::vector<TSonderSortierung> sonderSortierungen(TSaldoIndexModus modus)
{
    if (modus == siSaldenListe)
        return {{-1, "Wert", "Saldo/Budget/Umsatz", u'W'}, {-2, "Spezial", "Gebiet/Branche/Gruppe/Nation/Plz/Matchcode", u'S'}};
    if (modus == siZahlungsanalyse)
        return {{-1, "Maximum", "Maximale anzahl Tage bis zur Zahlung", u'M'},
                {-2, "Durchschnitt", "Durchschnittliche anzahl Tage bis zur Zahlung", u'D'},
                {-3, "Verlust", "Verlust (gesamt)", u'V'}};
    return {};
}

// The row's special order; 0 for an index row.
constexpr int kAuswahlRolle = Qt::UserRole + 1;

} // namespace

TfmSaldenListeIndexB::TfmSaldenListeIndexB(QWidget* owner) : TfmIndexB(owner)
{
    setObjectName(QStringLiteral("fmSaldenListeIndexB"));
    ConnectGuarded(lvData, &QTreeWidget::currentItemChanged, [this] {
        // An index row has nothing stored under this role, and an empty variant converts to 0.
        if (QTreeWidgetItem* row = lvData->currentItem())
            fAuswahl = row->data(0, kAuswahlRolle).toInt();
    });
}

QString TfmSaldenListeIndexB::GetSelectedText()
{
    if (fAuswahl >= 0)
        return TfmIndexB::GetSelectedText();
    for (const TSonderSortierung& s : sonderSortierungen(fSaldoIndexModus))
        if (s.auswahl == fAuswahl)
            return QString(s.buchstabe);
    return QString();
}

void TfmSaldenListeIndexB::SetSelectedText(const QString& text)
{
    // The reset makes a text that matches no letter fall through to the base class: " w " gives -1
    // in the trial balance, while an index number leaves 0.
    fAuswahl = 0;
    const QString t = text.trimmed().toUpper();
    for (const TSonderSortierung& s : sonderSortierungen(fSaldoIndexModus))
        if (t == QString(s.buchstabe)) {
            fAuswahl = s.auswahl;
            SetIndex(nullptr);
            return;
        }
    TfmIndexB::SetSelectedText(text);
}

void TfmSaldenListeIndexB::FormShow()
{
    // Saved first, because the base class may change the current row while it shows the form, and
    // the row signal would then overwrite the choice.
    const int auswahl = fAuswahl;
    TfmIndexB::FormShow();
    lvData->setUpdatesEnabled(false);
    QTreeWidgetItem* gewaehlt = nullptr;
    int pos = 0;
    for (const TSonderSortierung& s : sonderSortierungen(fSaldoIndexModus)) {
        auto* row = new QTreeWidgetItem({QString::fromUtf8(s.name), QString::fromUtf8(s.beschreibung)});
        // The null pointer marks the row as having no index behind it.
        row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(nullptr));
        row->setData(0, kAuswahlRolle, s.auswahl);
        lvData->insertTopLevelItem(pos++, row);
        if (s.auswahl == auswahl)
            gewaehlt = row;
    }
    lvData->setUpdatesEnabled(true);
    if (gewaehlt) {
        lvData->clearSelection();
        lvData->setCurrentItem(gewaehlt);
        gewaehlt->setSelected(true);
        lvData->scrollToItem(gewaehlt);
    } else if (QTreeWidgetItem* row = lvData->currentItem()) {
        // Without a special choice, the state follows the row that is current after the base class
        // has run.
        fAuswahl = row->data(0, kAuswahlRolle).toInt();
    }
    lvData->setFocus();
}
