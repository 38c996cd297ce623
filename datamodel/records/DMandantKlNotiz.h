#pragma once
// Notes of an address: a dated title with follow-up and deletion dates and a rich text of any
// length kept in a text head with its segments, written and removed together with the note. The
// creating and the last editing user are stamped.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TAdresse;
class TDDEnum;

class TNotiz : public TBaseNotiz {
    QK_OBJECT(TNotiz, TBaseNotiz, TRecordClassInfo)
public:
    TNotiz();
    ~TNotiz() override;

    TAdresse* LAdresse();
    // Also copies the address's match code (none clears both).
    void SAdresse(TBaseAdresse* value);
    // The kind as its enumeration entry (none for the stored -1).
    TDDEnum* LNotizart();
    void SNotizart(TDDEnum* value);
    void SAnsprechpartner(TBaseAnsprechpartner* value) { fAnsprechpartner_ID = value ? int32_t(value->fID) : 0; }
    // Links another text head; its text is read from then on.
    void STextkopf(TBaseTextkopf* value);
    // Users are stored by their system user id (the key of the client's user rows).
    void SErstellt_von(TBaseMBenutzer* value) { fErstellt_von_ID = value ? value->fSBenutzer_ID : 0; }
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
    void SBearbeiter(TBaseMBenutzer* value) { fBearbeiter_ID = value ? value->fSBenutzer_ID : 0; }

    // The rich text; loaded once from the text head, written with the note.
    QString LText();
    void SText(const QString& text);
    QString LText_Unf();
    QString LText_UnfW() { return LText_Unf(); }
    void SText_Unf(const QString& text);

    QString IdText() override;
    // A note whose text is loaded always counts as changed.
    bool Equals(TRecord* compRec) override;
    void AssignTo(TPersistent* dest) override;
    bool BeforeInsert() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void BeforeStateChange() override;
    void DBStateNotify(int16_t status) override;

private:
    // The head of the loaded or new text (id 0 until stored) and its text.
    std::unique_ptr<TBaseTextkopf> FTextkopf;
    QString fText;
    void TextkopfLaden();
    void TextkopfEinfuegen();

    // Values as last read or written.
    int32_t fLetzterBearbeiter_ID = 0;
    int32_t fLetzteAdresse_ID = 0;
    int32_t fLetzteNotizart = -1;
    int32_t fLetzterCode = 0;
    TDateTime fLetztesDatum, fLetzteLoeschdatum, fLetzteWiedervorlage;
    bool fLetztesDruck_KZ = false;
    QString fLetzteBezeichnung, fLetzterText;
};
