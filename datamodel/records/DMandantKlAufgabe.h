#pragma once
// Tasks of users, attached to any record of the client by database, table and key, with their
// rich-text comment kept in a record of its own that exists only while there is a comment.

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QString>

class TDDEnum;

// Stores the text of a record that hangs one-to-one off its owner (keyed by the owner's id):
// updated while not empty, removed when emptied, created for the first text; an empty text
// without record writes nothing. binde(rec) sets the owner's id, setze(rec, text) the text.
template <class Rec, class Binde, class Setze>
void AufgabeTextSpeichern(Binde binde, Setze setze, const QString& text)
{
    BeginTransaction();
    Rec r;
    TMkPB* pb = r.GetPB();
    pb->SetStatusFilter({4});
    binde(r);
    pb->SetKeyNo(0);
    pb->ExtractToKeyBuffer();
    pb->Curr();
    if (pb->status() == 0) {
        if (text.isEmpty())
            pb->Remove();
        else {
            setze(r, text);
            pb->Update();
        }
    } else if (!text.isEmpty()) {
        r.Init();
        binde(r);
        setze(r, text);
        pb->Insert();
    }
    EndTransaction();
}

class TAufgabeKommentar : public TBaseAufgabeKommentar {
    QK_OBJECT(TAufgabeKommentar, TBaseAufgabeKommentar, TRecordClassInfo)
public:
    void SAufgabe(TBaseAufgabe* value) { fAufgabe_ID = value ? value->fID : 0; }
};

class TAufgabe : public TBaseAufgabe {
    QK_OBJECT(TAufgabe, TBaseAufgabe, TRecordClassInfo)
public:
    TDDEnum* LPrioritaet();
    void SPrioritaet(TDDEnum* value);
    TDDEnum* LStatus();
    void SStatus(TDDEnum* value);
    // Users are stored by their system user id.
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
    // The comment record; none while the task has no comment.
    TAufgabeKommentar* LAufgabe_Kommentar();

    // The rich-text comment; empty without comment record.
    QString LKommentar();
    // The task must be stored; an empty comment removes the comment record.
    void SKommentar(const QString& text);
    QString LKommentar_Unf();
    void SKommentar_Unf(const QString& text);

    // Keeps Erledigt equal to the status.
    void BeforeChange() override;
};
