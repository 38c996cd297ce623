#pragma once
// The open client database's tables with their record counts, file names and file sizes, and
// the totals; sortable by each column.

#include "base/forms/FBaseSimpleB.h"

#include <array>

class QLineEdit;
class QPushButton;

class TfmDBStatistikB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmDBStatistikB(QWidget* owner = nullptr);

    void FormShow() override;
    // Reads every table of the client anew; the list starts sorted by table name.
    void Fuellen();
    // A click on a column: the current sort column turns its order, another sorts ascending.
    void SpalteKlick(int spalte);

    QPushButton* bbSortieren = nullptr;
    QMenu* pmSortieren = nullptr;
    std::array<QAction*, 4> miSortieren {};
    QAction* miAktualisieren = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QLineEdit* edSatzanzahl = nullptr;
    QLineEdit* edTabellenanzahl = nullptr;
    QLineEdit* edGesamtgroesse = nullptr;

    int fColumnToSort = 0;
    // Set: descending.
    bool fSortLowToHigh = false;

private:
    void sortieren();
    void sortKnopf();
};

// Sums the sizes of the files that can be opened; others are skipped.
qint64 DateienGroesse(const QString& ordner, const QStringList& dateien);
