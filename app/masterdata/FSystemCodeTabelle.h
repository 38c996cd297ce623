#pragma once
// A code table whose codes below 100 are the system's own: outside the internal-administrator
// mode they are neither changed nor deleted, and new codes start at 100.

#include "app/masterdata/FCodeTabellen.h"

#include <vector>

class TfmSystemCodeTabelleD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    // systemFelder: the fields a system code keeps as they are.
    TfmSystemCodeTabelleD(QWidget* owner, const TCodeTabelle& tabelle, std::vector<const char*> systemFelder);
    void Validate() override;
    void DoOk() override;
    // Whether the record shown is one of the system's that this user may not change.
    bool SystemCode() const;

    static constexpr int32_t ErsterFreierCode = 100;

protected:
    void CodeVorschlagen() override;
    // After the fields show a record; derived forms show their own values here.
    virtual void Angezeigt() { }

private:
    void nachAnzeige(QObject* sender);
    std::vector<const char*> fSystemFelder;
};

class TfmSystemCodeTabelleB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    // loeschText: the refusal when a system code is to be deleted.
    TfmSystemCodeTabelleB(QWidget* owner, const TCodeTabelle& tabelle, const QString& loeschText);
    void ValidateDelete(TRecord* record) override;

private:
    QString fLoeschText;
};

// The code of a code table's record.
int32_t CodeTabellenCode(TRecord* record);
