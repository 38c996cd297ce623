#pragma once
// The base browse of master-data lists whose records carry a deleted flag: active records, all
// records or only the deleted ones.

#include "base/controls/FCustBrowse.h"

enum TAnzeigeModus { amUngeloescht, amGeloescht, amAlle };

class TFormBaseGeloeschtB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TFormBaseGeloeschtB(QWidget* owner = nullptr);

    TAnzeigeModus AnzeigeModus() const { return fAnzeigeModus; }
    // Whether the list shows the record in the current mode; records without a deleted flag
    // are always shown.
    bool ZeigeDatensatz(TRecord* record) const;

    void FormAdjustButtons(QObject* sender) override;

    void miAktiveAnzeigenClick();
    void miAlleAnzeigenClick();
    void miGeloeschteAnzeigenClick();

    QAction* N10 = nullptr;
    QAction* miAktiveAnzeigen = nullptr;
    QAction* miAlleAnzeigen = nullptr;
    QAction* miGeloeschteAnzeigen = nullptr;
    QActionGroup* grAnzeige = nullptr;
    QAction* acAktiveAnzeigen = nullptr;
    QAction* acAlleAnzeigen = nullptr;
    QAction* acGeloeschteAnzeigen = nullptr;

private:
    TAnzeigeModus fAnzeigeModus = amUngeloescht;
};
