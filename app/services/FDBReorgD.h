#pragma once
// The choice of the tables to reorganise ("Daten reorganisieren"), per open database and table.
// Nothing is rebuilt here: the choice goes into each database's state file, and the tables are
// rebuilt when the database opens the next time.

#include "base/forms/FBase.h"

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TDBState;
class TDictionary;

class TfmDBReorgD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDBReorgD(QWidget* owner = nullptr);
    ~TfmDBReorgD() override;

    void Create() override;
    void FormShow() override;
    void FormHide() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void nbOkClick();
    // Switches a row's mark as a click on its box or the space bar does (partly becomes none).
    void Umschalten(QTreeWidgetItem* item);

    QTreeWidget* lvDBs = nullptr;
    QTreeWidget* lvTables = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    struct TDictInfo {
        TDictionary* fDictionary;
        std::unique_ptr<TDBState> fDBState;
    };
    static int Marke(const QTreeWidgetItem* item);
    static void MarkeSetzen(QTreeWidgetItem* item, int marke);
    void dbGewaehlt(QTreeWidgetItem* item);
    void tabellenAufbauen();
    void tabelleUmschalten(QTreeWidgetItem* item);
    QList<QString> tabellen(TDictionary* d) const;

    std::vector<TDictInfo> fInfos;
    QTreeWidgetItem* fItem = nullptr;
    TDictInfo* fInfo = nullptr;
    int fState = -1;
};
