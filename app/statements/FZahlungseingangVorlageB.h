#pragma once
// The booking templates of one house bank: listed by code, group, description, amount or last
// use, narrowed by a quick filter, and in select mode the pick of a template for a turnover
// (in VIP mode among the VIP templates only).

#include "base/controls/FCustBrowse.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TCustomSpeedEdit;
class TRecord;

class TfmZahlungseingangVorlageB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmZahlungseingangVorlageB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override;
    // New and changed templates in the template detail.
    void Change() override;
    void New() override;
    void Model() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;

    // The house bank whose templates are listed (0: the first by code).
    int32_t FormHausbank() const { return fHausbank; }
    void SFormHausbank(int32_t id);
    bool SelectMode = false;
    bool VIPMode = false;
    QString SelectMode_Kundendaten, SelectMode_Adresse, SelectMode_Verwendungszweck;
    Currency SelectMode_Betrag;
    // Switches the select command on (Alt+Enter) before the browse is shown.
    void SelectModeEinrichten();
    // The text of a list column for a template record.
    static QString SpaltenText(TRecord* rec, int spalte);
    // The hint of a cell: the group's description, the template's booking lines; else empty.
    static QString SpaltenHinweis(TRecord* rec, int spalte);

    TCustomSpeedEdit* edHausbank = nullptr;
    QLabel* lbHausbank = nullptr;
    QLineEdit* edQuickFilter = nullptr;
    QPushButton* nbQuickFilter = nullptr;
    QAction* miVorlageWaehlen = nullptr;

private:
    void hausbankVerlassen();
    void detailZeigen(int32_t id, bool kopie = false);
    void bereichSetzen(int keyNo);
    void quickFilterAnzeigen();
    void quickFilterUebernehmen();
    bool zeigen(TRecord* rec) const;

    int32_t fHausbank = 0;
    QString fQuickFilter;
};

// The command of the main menu: the template list as a child window, once a house bank exists.
void VorlagenListeOeffnen();
// The house bank with the code typed in text; 0 without one.
int32_t ZEHausbankNachCode(const QString& text);
