#pragma once
// The check of the client databases of all chosen clients ("Daten prüfen (alle Mandanten)"):
// each client's folder is read through a dictionary of its own, the open client stays as it is.

#include "app/services/FDBPruefenD.h"

#include <memory>

class QTreeWidget;
class TMandantenJobMgr;

class TfmDBPruefenAlleMandantenD : public TfmDBPruefenD {
    Q_OBJECT
public:
    explicit TfmDBPruefenAlleMandantenD(QWidget* owner = nullptr);
    ~TfmDBPruefenAlleMandantenD() override;

    void Create() override;
    void FormShow() override;

    QTreeWidget* lvMandanten = nullptr;
    QLabel* lbStatus = nullptr;

protected:
    void Pruefen(TCheckOptions optionen, const TCheckEvent& fehler) override;

private:
    void mandantPruefen(int code, const QString& bezeichnung, const QString& ordner, TCheckOptions optionen,
                        const TCheckEvent& fehler);
    std::unique_ptr<TMandantenJobMgr> FMgr;
};
