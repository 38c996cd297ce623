/*
 * Sets the VAT period of account movements to the month in which the VAT of their journal line is
 * due, for one period entered in a dialog. The dialog checks the input, goes through the backup
 * step and starts PeriodeZuordnen inside a logged run. That function first gathers the ids of the
 * movements to change, then reloads and updates them one by one. Progress goes to the wait
 * display, results go out as log broadcasts.
 */
#include "app/yearendtools/UVAKorrektur.h"

#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>

#include <map>
#include <set>
#include <vector>

namespace UVAKorrektur {

namespace {

void protokoll(int stufe, const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, stufe, text); }

// A period is year * 100 + month: 202403 becomes 03.2024, the month padded to two digits.
QString periodeText(int32_t p) { return QStringLiteral("%1.%2").arg(p % 100, 2, 10, QLatin1Char('0')).arg(p / 100); }

// The printed returns: office and period.
std::set<std::pair<int32_t, int32_t>> gedruckte()
{
    std::set<std::pair<int32_t, int32_t>> r;
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        if (u.fGedruckt)
            r.emplace(int32_t(u.fHausfinanzamt_ID), int32_t(u.fMwst_Periode));
    return r;
}

// The dialog gets mrOk only at the end of ausfuehren. A refused entry or a cancelled backup sets
// no modal result, so the input can be corrected.
class TfmUVAKorr : public TFormBase {
public:
    explicit TfmUVAKorr(QWidget* owner) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmUVAKorr"));
        setWindowTitle(QStringLiteral("UVA-Auswahl"));
        auto* v = new QVBoxLayout(this);
        auto* f = new QFormLayout;
        edHausfinanzamt = new TMkEdit(this);
        edHausfinanzamt->setObjectName(QStringLiteral("edHausfinanzamt"));
        edPeriode = new TMkEdit(this);
        edPeriode->setObjectName(QStringLiteral("edPeriode"));
        f->addRow(QStringLiteral("Hausfinanzamt:"), edHausfinanzamt);
        f->addRow(QStringLiteral("UVA-Periode:"), edPeriode);
        v->addLayout(f);
        auto* k = new QHBoxLayout;
        k->addStretch(1);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("nbOk"));
        auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
        abbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
        k->addWidget(ok);
        k->addWidget(abbrechen);
        v->addLayout(k);
        auto* miOk = new QAction(QStringLiteral("&OK"), this);
        miOk->setShortcut(Qt::Key_F12);
        // A shortcut works only for an action that was added to a widget; without this line F12
        // would do nothing.
        addAction(miOk);
        ConnectGuarded(ok, &QPushButton::clicked, [this] { ausfuehren(); });
        ConnectGuarded(miOk, &QAction::triggered, [this] { ausfuehren(); });
        ConnectGuarded(abbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    }

    TMkEdit* edHausfinanzamt = nullptr;
    TMkEdit* edPeriode = nullptr;

private:
    // The order matters: both entries are checked before the backup step, and the backup step
    // comes before the first change.
    void ausfuehren()
    {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyNationCode(edHausfinanzamt->text().trimmed().toUpper());
        h.GetPB()->Curr();
        if (edHausfinanzamt->text().trimmed().isEmpty() || h.GetPB()->status() != 0) {
            edHausfinanzamt->setFocus();
            throw EValidationViolation(QStringLiteral("Hausfinanzamt nicht gefunden!"));
        }
        // "mm.yyyy" as the return's period shows.
        const QStringList teile = edPeriode->text().trimmed().split(u'.');
        // value() gives an empty string for a missing part, so an entry without a dot fails in
        // toInt. 3.2024 and 03.2024 both become 202403. The year has no range check here;
        // PeriodeZuordnen refuses a period that has no return.
        bool okM = false, okJ = false;
        const int monat = teile.value(0).toInt(&okM), jahr = teile.value(1).toInt(&okJ);
        if (teile.size() != 2 || !okM || !okJ || monat < 1 || monat > 12) {
            edPeriode->setFocus();
            throw EValidationViolation(QStringLiteral("UVA-Periode bitte als Monat.Jahr angeben!"));
        }
        const int32_t hfa = h.fID;
        const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("mwst_Periode -> gedruckte UVA"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Mwst_prozent Korrektur"), [&] {
            protokoll(5, s.ProtokollZeile);
            PeriodeZuordnen(hfa, jahr * 100 + monat);
        });
        SetModalResult(mrOk);
    }
};

} // namespace

// Both refusals come before any change. A second run with the same period takes up only movements
// that still differ, as those already moved no longer meet the test.
int PeriodeZuordnen(int32_t hausfinanzamtID, int32_t periode)
{
    TBaseUVA uva;
    uva.GetPB()->SetStatusFilter({4, 9});
    uva.SetKeyPeriode(hausfinanzamtID, periode);
    uva.GetPB()->Curr();
    if (uva.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die UVA %1 des Hausfinanzamts existiert nicht.").arg(periodeText(periode)));
    // A filed return stays as it was filed; a correction goes through a corrected return.
    if (uva.fGedruckt)
        throw Exception(QStringLiteral("Die UVA %1 ist bereits gedruckt und wird nicht geändert.").arg(periodeText(periode)));
    // Read once up front, so that checking a movement's old period needs no table access.
    const auto gedruckt = gedruckte();
    std::vector<int32_t> kandidaten;
    // The due period by journal line, so that a line shared by several movements is read once. 0
    // stands for a missing line or an invalid date and equals no real period.
    std::map<int32_t, int32_t> zeilenPeriode;
    {
        // The read scope closes with this block, before the first update, and no record changes
        // while the loop still moves over the table.
        const TEngineReadScope lesen;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        WaitInit(0, 0, QStringLiteral("Mwst_prozent Korrektur"));
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            if (++n % 100 == 0)
                WaitInfoLazy(n, QStringLiteral("Mwst_prozent Korrektur"));
            auto it = zeilenPeriode.find(kb.fJouZeile_ID);
            if (it == zeilenPeriode.end()) {
                TBaseJournalZeile z;
                const TDateTime d = LiesID(z, kb.fJouZeile_ID) ? z.LUST_Entrichtdatum() : TDateTime();
                const QDate q = d.ToDate();
                it = zeilenPeriode.emplace(int32_t(kb.fJouZeile_ID), q.isValid() ? q.year() * 100 + q.month() : 0).first;
            }
            // For 202403, a movement due on 15.03.2024 but stored under 202404 is taken; one
            // already stored under 202403 is not.
            if (it->second == periode && int32_t(kb.fMwst_Periode) != periode)
                kandidaten.push_back(kb.fID);
        }
    }
    int verschoben = 0;
    for (const int32_t id : kandidaten) {
        TKontoBewegung kb;
        if (!LiesID(kb, id))
            continue;
        TJournalHeader kopf;
        const QString text = LiesID(kopf, kb.fJouHead_ID) ? kopf.IdText() + u' ' + kb.IdText() : kb.IdText();
        // This test has to come before the assignment below, because it needs the period the
        // movement would leave.
        if (gedruckt.count({int32_t(kb.fMwst_Hausf_ID), int32_t(kb.fMwst_Periode)})) {
            protokoll(6, QStringLiteral("nicht geändert, die UVA %1 ist gedruckt: %2").arg(periodeText(kb.fMwst_Periode), text));
            continue;
        }
        kb.fMwst_Periode = periode;
        RunInTransaction([&] { kb.GetPB()->Update(); });
        ++verschoben;
        // Every moved movement is counted but only main postings are logged, so the result can
        // exceed the number of movements named in the log.
        if (kb.LBuchungstyp_Nr() == btHaupt)
            protokoll(5, text);
    }
    // The return itself keeps its printed and correction marks.
    return verschoben;
}

void MenueBefehl(QWidget* owner)
{
    // ShowModal returns after the dialog has closed, so the pointer can own it and delete it here.
    std::unique_ptr<TfmUVAKorr> d(new TfmUVAKorr(owner));
    d->ShowModal();
}

} // namespace UVAKorrektur
