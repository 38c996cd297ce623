#pragma once
// The small search window over the booking dialog's journal list: finds a journal line by
// document data, account, amount, line number or text, forwards or backwards, and selects it in
// the list.

#include "base/forms/FBase.h"
#include "base/records/SSTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TJournalHeader;
class TJournalZeile;

// What the search window needs of the booking dialog: the journal lines of its list in key
// order, the selected one and selecting one. The dialog implements it and keeps the window.
class IBuchenSuchenListe {
public:
    virtual ~IBuchenSuchenListe() = default;
    virtual int SuchAnzahl() = 0;
    virtual int32_t SuchZeileID(int index) = 0;
    // -1 without a selected line.
    virtual int SuchAusgewaehlt() = 0;
    virtual void SuchAuswaehlen(int index) = 0;
    // The window closes at this screen position; the dialog places the next one there.
    virtual void SuchenGeschlossen(const QPoint& position) { Q_UNUSED(position); }
};

// The criteria; an empty or zero one is none.
struct TBuchenSuchKriterien {
    TDateTime Belegdatum = NullDateTime;
    QString Belegart;
    QString Belegnummer;
    QString Konto;
    Currency Betrag;
    int32_t Zeilennummer = 0;
    QString Barcode;
    QString Text;

    // kopf is the line's voucher.
    bool Passt(TJournalZeile& zeile, TJournalHeader& kopf) const;
};

namespace FBuchenSuchenToolWin {
// Where the search starts and whether it wraps once: "Suchen" from the end in search direction,
// "Weitersuchen" from beside the selected line with one wrap, or from the end without one.
struct TStart {
    int index;
    bool umbrechen;
};
TStart Startpunkt(int anzahl, int ausgewaehlt, bool weiter, bool rueckwaerts);
// The index of the first line from the start that passes (-1: none); schritt runs per line
// tested and may abort with EAbort.
int Suchen(int anzahl, TStart start, bool rueckwaerts, const std::function<bool(int)>& passt,
           const std::function<void()>& schritt = nullptr);

// The account selection of the account field (mode 0 G/L accounts, 1 customers, 2 vendors):
// the chosen account number, empty when nothing was chosen. Without a selection nothing is chosen.
std::function<QString(int modus)>& KontoAuswahl();
} // namespace FBuchenSuchenToolWin

class TfmBuchenSuchenToolWin : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBuchenSuchenToolWin(QWidget* owner = nullptr);
    ~TfmBuchenSuchenToolWin() override;

    IBuchenSuchenListe* be = nullptr;

    // "Suchen" (weiter false) and "Weitersuchen" (weiter true).
    void nbSuchenClick(bool weiter);
    TBuchenSuchKriterien Kriterien();
    void FormShow() override;

    QLineEdit *edSearchBelegDatum, *edSearchBelegart, *edSearchBelegnummer, *edSearchKto, *edSearchBetrag,
        *edZeilennummer, *edExterneUIDVon, *edText;
    QCheckBox* cbReferse;
    QPushButton *nbSuchen, *nbWeitersuchen, *nbSchliessen;
    QAction *miSuchen, *miWeiterSuchen, *miKunde, *miLieferant, *miSachkonto, *miSchliessen;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BelegartNachschlagen();
    void KontoWaehlen(int modus);
};
