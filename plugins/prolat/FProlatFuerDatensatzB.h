#pragma once
// The logged changes of one record, read from the analysis copy of the change log by the
// record's database, table and primary key; and the changes of that record's user-defined
// attribute values. Both read-only, the newest change in view.

#include "base/controls/FCustBrowse.h"

#include <memory>

class TRecord;
class TTable;

class TfmProlatHistorieB : public TFormCustomBrowse {
    Q_OBJECT
public:
    TfmProlatHistorieB(QWidget* owner, bool mitMerkmal);

    // The record whose history is shown, as it was when handed over (the window keeps a copy).
    // Set before the window shows.
    TRecord* FuerRecord() const { return FFuerRecord; }
    void SetFuerRecord(TRecord* rec);
    // The 4-byte integer of a single-segment primary key of four bytes; 0 for any other key.
    static int32_t PrimaerSchluessel(TRecord* rec);
    // The table has such a key, so that its records can be told apart in the log.
    static bool HatEinfachenSchluessel(TTable* table);

    TFormClass GetDetailClass() override;
    void DoChange() override { View(); }
    bool BrowseFirstOnRefreshDataFirst() override { return false; }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    bool FindIsSegmented() override { return true; }
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void FormShow() override;

protected:
    // The fixed part of the key: database, table and key value.
    virtual QString BereichDatenbank() const = 0;
    virtual QString BereichTabelle() const = 0;
    virtual int8_t BereichKeyNo() const = 0;
    virtual int SuchSegment() const = 0;
    TKeyBuffer BereichKey(bool max) const;
    void BereichSetzen();

    TRecord* FFuerRecord = nullptr;

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
    bool fMitMerkmal;
    std::unique_ptr<TRecord> fKopie;
};

class TfmProlatFuerDatensatzB : public TfmProlatHistorieB {
    Q_OBJECT
public:
    explicit TfmProlatFuerDatensatzB(QWidget* owner = nullptr);
    QString GetDBName() const;
    QString GetTabName() const;
    int32_t GetPK() const { return PrimaerSchluessel(FFuerRecord); }
    void FormShow() override;
    void nbMerkmaleClick();

    QPushButton* nbMerkmale = nullptr;

protected:
    QString BereichDatenbank() const override { return GetDBName(); }
    QString BereichTabelle() const override { return GetTabName(); }
    int8_t BereichKeyNo() const override;
    int SuchSegment() const override { return 1; }
};

class TfmProlatMerkmalB : public TfmProlatHistorieB {
    Q_OBJECT
public:
    explicit TfmProlatMerkmalB(QWidget* owner = nullptr);
    int32_t GetPK_Woher() const { return PrimaerSchluessel(FFuerRecord); }

protected:
    QString BereichDatenbank() const override { return QStringLiteral("Mandant"); }
    QString BereichTabelle() const override { return QStringLiteral("Merkmal_Wert"); }
    int8_t BereichKeyNo() const override;
    int SuchSegment() const override { return 3; }
};
