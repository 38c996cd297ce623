#pragma once
// The editors of the balance cache's manual values ("Editor"): a grid of the current fiscal
// year's cached balances or budgets per account, opening and twelve months, or of its fixed-asset
// values per asset account, in which a user overrides a value, resets it to the computed one and
// saves the override layer.

#include "app/balancecache/cache/SaldoCacheZeilen.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <memory>

class QAction;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TSaldoCacheMgr;
class TSaldoCacheBJAfa;
class TSaldoCacheBJKonto;
class TSaldoCacheAfAKonto;
class TSaldoCacheKonto;

class TfmSaldoCacheEditor : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSaldoCacheEditor(QWidget* owner = nullptr, TSaldoCacheArt art = scaSaldo);
    ~TfmSaldoCacheEditor() override;

    void Load() override;
    void Save() override;
    void DoOk() override;
    void FormCloseQuery(bool& canClose) override;

    // The one window of the kind, opened modeless for change or brought to the front.
    template <class T>
    static T* Oeffnen()
    {
        static QPointer<T> offen;
        if (!offen) {
            offen = TFormBaseDetail::CreateModless<T>(nullptr, nullptr);
            try {
                offen->ShowData(dmChange);
            } catch (...) {
                // A year the cache cannot build leaves no window behind.
                delete offen.data();
                throw;
            }
        }
        offen->Show();
        offen->raise();
        offen->activateWindow();
        return offen.data();
    }

    void vtDatenNewText(int row, int column, const QString& text);
    void miWertZurcksetzenClick();

    TSaldoCacheArt DatenArt() const { return FDatenArt; }
    TSaldoCacheBJKonto* bjItm = nullptr;
    TSaldoCacheBJAfa* bjItmAfa = nullptr;
    QTableWidget* vtDaten = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miWertZurcksetzen = nullptr;
    QAction* miOK = nullptr;
    QAction* miAbbrechen = nullptr;

protected:
    TSaldoCacheArt FDatenArt;

private:
    struct Zeile {
        int32_t Konto_ID = 0;
        bool soll = true;
    };
    const TSaldoCacheKonto* echteZeile(int row) const;
    void ladeAfa();
    void zeileZeigenAfa(int row);
    TSaldoCacheKonto* overrideZeile(int32_t kontoID) const;
    QString zellText(const TSaldoCacheKonto& r, bool soll, int column) const;
    bool zelleUeberschrieben(const TSaldoCacheKonto& r, bool soll, int column) const;
    // Shows the texts and colours of one grid row from the cache.
    void zeileZeigen(int row);
    Zeile zeile(int row) const;

    std::unique_ptr<TSaldoCacheMgr> mgr;
    int CloseQuerryOverride = 0;
    bool fZeigt = false;
};

class TfmSaldoCacheBudgetEditor : public TfmSaldoCacheEditor {
    Q_OBJECT
public:
    explicit TfmSaldoCacheBudgetEditor(QWidget* owner = nullptr) : TfmSaldoCacheEditor(owner, scaBudget) { }
};

class TfmSaldoCacheAfAEditor : public TfmSaldoCacheEditor {
    Q_OBJECT
public:
    explicit TfmSaldoCacheAfAEditor(QWidget* owner = nullptr) : TfmSaldoCacheEditor(owner, scaAfA) { }
};
