#pragma once
// The entry window of the statement automation: it imports the new statement files, lists the
// stored statements by booking date, document number or file, and opens the booking window
// with the turnovers of the statements the user picks.

#include "app/statements/ZahlungseingangRecMgr.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QKeySequence;

// A pop-up menu entry named for the tests; with a key it is the window's shortcut too.
QAction* FensterMenueAktion(QWidget* fenster, QMenu* menue, const char* name, const QString& text, const QKeySequence& taste);

class TfmZahlungseingangPreOpen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangPreOpen(QWidget* owner = nullptr);
    ~TfmZahlungseingangPreOpen() override;

    void SLastFilterMode(int mode) { FLastFilterMode = mode; }
    void SReOpenMode(bool reOpen) { FReOpenMode = reOpen; }

    void Validate() override;
    void Save() override;
    void DoOk() override;
    void FormShow() override;

    TZahlungseingangRecMgr& RecMgr();
    // Rebuilds the list; forced, with counts and sums however many statements there are.
    void UpdateList(bool forced);
    // The grouping of the selected option: 1 booking date, 2 document number, 3 file.
    int FilterMode() const;

    QLabel* lbAuswahl;
    QRadioButton* rbZENachDatum;
    QRadioButton* rbZENachNummer;
    QRadioButton* rbZEGesamt;
    QTreeWidget* vtFiles;
    QPushButton* nbSummenUndAnzahl;
    QPushButton* nbOK;
    QPushButton* nbCancel;
    QMenu* pmFiles;
    QAction* miAendern;
    QAction* Lschen1;
    QAction* mialleLschenintern;
    QAction* miOK;
    QAction* miCancel;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void importieren();
    void zeilenFuellen();
    // The archived document of a row's statement, shown from the picture of its first column.
    void belegZeigen(int zeile);
    std::vector<int> markierteZeilen() const;
    // Whether to go on; key receives the statement's new key when data were completed.
    bool ergaenzen(int zeile, bool forced, QString& key);
    void loeschen();
    void alleLoeschen();

    int Antirekurs = 0;
    std::unique_ptr<TZahlungseingangRecMgr> FRecMgr;
    int FLastFilterMode = -1;
    bool FReOpenMode = false;
    bool fQuick = false;
};

// The open selection window, while there is one.
extern QPointer<TfmZahlungseingangPreOpen> fmZahlungseingangPreOpen;

namespace Zahlungseingang {
// Opens the selection window as a child window at the top left corner.
TfmZahlungseingangPreOpen* AuswahlOeffnen(int lastFilterMode, bool reOpen);
// The answer for work of a part not built yet, set by the program's start.
extern std::function<void(const QString&)> NichtVerfuegbar;
// Shows that answer and ends the running command silently.
[[noreturn]] void NichtVerfuegbarAbbrechen(const QString& was);
} // namespace Zahlungseingang
