#pragma once
// A small account table over the real engine in a temporary folder, and an example browse and
// detail form over it: the protocol of the form framework end to end.

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#pragma pack(push, 1)
struct ExKontoRow {
    int32_t Nummer;
    char Name[30];
    char Ort[20];
};
#pragma pack(pop)

#pragma pack(push, 1)
// A customer: every kind of field a detail form shows.
struct ExKundeRow {
    uint32_t Nummer;      // auto-numbered
    char Name[30];
    uint8_t Anrede;       // 0 Herr, 1 Frau, 2 Firma
    int32_t Konto;        // the customer's account (ExKonto)
    uint8_t Eintritt[4];  // date
    uint8_t Zeit[4];      // time of the last contact
    int64_t Kreditlimit;  // currency
    uint8_t Aktiv;        // logical
    uint8_t Versand;      // 1 Post, 2 E-Mail
    char Notiz[120];
};
#pragma pack(pop)

extern TDictionary* g_exDict;

// A profile store in memory, as the main program's per-user store.
class TMemoryProfile : public TProfile {
public:
    explicit TMemoryProfile(QByteArray* store) : m_store(store)
    {
        auto* b = new QBuffer;
        b->setData(*store);
        b->open(QIODevice::ReadWrite);
        fStream.reset(b);
    }
    ~TMemoryProfile() override { *m_store = static_cast<QBuffer*>(fStream.get())->data(); }

private:
    QByteArray* m_store;
};

// One key segment of an engine file specification.
TKeySpec Seg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type);

class TExKonto : public TLayoutRecord<ExKontoRow> {
    QK_OBJECT(TExKonto, TLayoutRecord<ExKontoRow>, TRecordClassInfo)
public:
    TExKonto() { Init(); }
    void Set(int32_t nr, const QString& name, const QString& ort);
    QString Name() const { return CharToStrRTrim(d.Name, 30); }
    QString Ort() const { return CharToStrRTrim(d.Ort, 20); }
    int32_t KontoNr() const { return d.Nummer; }
};

class TExKunde : public TLayoutRecord<ExKundeRow> {
    QK_OBJECT(TExKunde, TLayoutRecord<ExKundeRow>, TRecordClassInfo)
public:
    TExKunde() { Init(); }
    QString Name() const { return CharToStrRTrim(d.Name, 30); }
    int64_t GetNummer() const { return d.Nummer; }
    void SetNummer(int64_t v) { d.Nummer = uint32_t(v); }
    int64_t GetAnrede() const { return d.Anrede; }
    void SetAnrede(int64_t v) { d.Anrede = uint8_t(v); }
    // The relation to the customer's account: read on each access; EMkError 4 when missing.
    TExKonto* GetKontoRel();
    void SetKontoRel(TExKonto* konto) { d.Konto = konto ? konto->d.Nummer : 0; }

private:
    std::unique_ptr<TExKonto> fKontoRel;
};

// The customer table (key 0 the number, unchangeable; key 1 the name, changeable).
void CreateKundeTable(TDictionary* dict);

// The detail: number (key 0, unchangeable), name and place.
class TExKontoDetail : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TExKontoDetail(QWidget* owner = nullptr);
    QLineEdit* edNummer;
    QLineEdit* edName;
    QLineEdit* edOrt;
};

// A customer detail with every kind of data-bound control on two tab pages.
class TExKundeDetail : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TExKundeDetail(QWidget* owner = nullptr);
    QTabWidget* pcKunde;
    TMkOverEdit* edNummer;
    TMkRadioGroup* rgAnrede;
    TMkEdit* edName;
    TMkNumericEdit* edKonto;
    TMkLabel* lbKontoName;
    TMkDateEditEx* edEintritt;
    TMkTimeEdit* edZeit;
    TMkNumericEdit* edKreditlimit;
    TMkCheckBox* cbAktiv;
    TMkGroupBox* gbVersand;
    TMkRadioButton* rbPost;
    TMkRadioButton* rbMail;
    TMkMemo* meNotiz;
    QLineEdit* edUngebunden;
};

// The browse: a record browse over all accounts, sorted by number or by place.
class TExKontoBrowse : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TExKontoBrowse(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TExKontoDetail>(); }
    void NotifyDetailInsert() override { ++inserts; }
    void NotifyDetailChange() override { ++changes; }
    // Positions the list on the account (by number order) and selects it.
    void Select(int32_t nummer);
    int32_t SelectedNummer();
    // The numbers of the rows shown, top to bottom.
    std::vector<int32_t> Numbers();

    int inserts = 0;
    int changes = 0;
};

class TExMainForm : public TFormBase {
    Q_OBJECT
public:
    explicit TExMainForm(QWidget* owner = nullptr);
};

class ExampleFormsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void InsertKonto(int32_t nr, const QString& name, const QString& ort);
    // The stored customer, or false when there is none.
    bool ReadKunde(uint32_t nr, TExKunde& k);
    // The stored account, or false when there is none.
    bool ReadKonto(int32_t nr, TExKonto& k);
    int CountKonten();
    // Another workstation (another engine client) renames the account.
    void UpdateAsOtherUser(int32_t nr, const QString& name);
    void InsertAsOtherUser(int32_t nr, const QString& name, const QString& ort);
    void DeleteAsOtherUser(int32_t nr);
    void AsOtherUser(const std::function<void(TPosBlk& pos, TClientID& id)>& work);
    void ChangeAsOtherUser(int32_t nr, int16_t op, const std::function<void(ExKontoRow&)>& change);
    static void Click(QAbstractButton* button) { button->click(); }

    TScriptedUiServices ui;
    std::unique_ptr<qktest::TempFolder> folder;
    TDictionary* dict = nullptr;
    TExMainForm* mainForm = nullptr;

private:
    TUiServices* m_previous = nullptr;
};
