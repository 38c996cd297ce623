#pragma once
// The editor of a user's saved value filters: one page per filter, each a grid of conditions
// (field path, from, to). Every page is checked before anything is stored, and all pages are
// stored in one transaction, so a refused condition or a failed save keeps every saved filter and
// the window's input as they were.

#include "app/services/ValFilter.h"

#include "base/forms/FBaseDetail.h"

#include <QtWidgets/QTableWidget>

#include <vector>

class QAction;
class QPushButton;
class QTabWidget;

// The conditions of one filter; columns field, from, to.
class TValFilterRaster : public QTableWidget {
    Q_OBJECT
public:
    explicit TValFilterRaster(QWidget* parent = nullptr);
    // Ends an open cell editor so its text counts.
    void EingabeUebernehmen();
    // The rows that hold any text, in order; the row numbers (from 0) in zeilen.
    QList<TValFilterBedingung> Bedingungen(std::vector<int>* zeilen = nullptr) const;
    void ZeileAnhaengen(const TValFilterBedingung& b = {});
};

class TfmValFilterEditD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmValFilterEditD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;

    // One page per filter with the conditions the user saved under its name.
    void Laden(int32_t userId, const QList<TFilterSpez>& filter);
    // Builds the filters of all pages and stores them in one transaction; closes with OK.
    void nbOKClick();
    void nbNeuClick();
    void nbLoeschenClick();

    TValFilterRaster* Raster(int seite) const;
    int Seiten() const { return int(fSeiten.size()); }

    QTabWidget* pcFilter = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miSpeichern = nullptr;
    QAction* miAbbrechen = nullptr;
    QAction* miNeu = nullptr;
    QAction* miLoeschen = nullptr;

private:
    struct Seite {
        TFilterSpez spez;
        TValFilterRaster* raster = nullptr;
        QString ausdruck; // a formula condition of the saved filter, kept as it is
    };
    int32_t fUserId = 0;
    std::vector<Seite> fSeiten;
};
