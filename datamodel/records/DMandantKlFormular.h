#pragma once
// Print forms of the client: the form record with its successor condition and the printer and
// trays it prints on, the mirror of standard and global forms in the program-global database
// (so that every client sees them), and the per-user printer assignments.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/SharedMandantTypes.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>

namespace DFibuKl {
class TFormular;
}
class TMBenutzer;
class TFormulardaten;

// While set, standard forms keep their global mirror when removed and reading a form does not
// create its mirror (set by conversions that rebuild the client's forms).
extern bool SystemformularNichtLoeschen;

class TFormular : public TBaseFormular {
    QK_OBJECT(TFormular, TBaseFormular, TRecordClassInfo)
public:
    TFormular();
    ~TFormular() override;

    // The mirror in the program-global database (created when missing; the form then takes
    // the mirror's variant and template code); none for a client-specific form.
    DFibuKl::TFormular* LStdGlb_Formular();
    // The mirror's id; 0 for a client-specific form.
    int32_t StdGlb_ID();

    // The condition text of the successor form, written with the form.
    QString LBedingung_Nachfolger() const { return fBedingung_Nachfolger; }
    void SBedingung_Nachfolger(const QString& value) { fBedingung_Nachfolger = value; }

    QString Listenbezeichnung() const;
    // The form group of the list, 0 for an unknown list.
    int8_t Formulargruppe() const;
    QString Formulargruppe_Bez() const;

    // The effective printer and trays for the current client user, determined once per state.
    TDruckerherkunft Druckerherkunft();
    QString Druckerherkunft_Bez();
    QString Formulardrucker();
    // 1: the first-page tray, else the following-pages tray.
    int16_t LSchacht(int n);
    QString LSchachtBez(int n);

    void SID(int32_t value) { fID = value; }

    // The segments of the form file, from the lowest segment number up (both names walk the
    // same order); none without segments.
    TFormulardaten* LFormulardaten();
    TFormulardaten* LFormulardaten_Segment();

    QString IdText() override;
    void AssignTo(TPersistent* dest) override;
    void AfterGet(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    void AfterRemove(int16_t status) override;
    void AfterStateChange() override;
    void ReInit() override;
    void CleanUp() override;

private:
    // The mirror's bytes from this form, with its language code.
    void SpiegelFuellen();
    void BedingungLaden();
    void BedingungEinfuegen(TBaseFormularBedingung& b);

    TDruckerherkunft fDruckerherkunft = TDruckerherkunft::dhUnbestimmt;
    QString fEffektiver_Formulardrucker;
    int16_t fEffektiver_Schacht_Erste_Seite = -1;
    int16_t fEffektiver_Schacht_Folgeseite = -1;
    std::unique_ptr<DFibuKl::TFormular> fStdGlb_Formular;
    QString fBedingung_Nachfolger;
};

// One segment of a form file: the file is the segments' data in segment order, read and
// written as one stream (each full segment holds 16384 bytes).
class TFormulardaten : public TBaseFormulardaten {
    QK_OBJECT(TFormulardaten, TBaseFormulardaten, TRecordClassInfo)
public:
    TFormular* LFormular();
    void SFormular(TBaseFormular* value) { fFormular_ID = value ? value->fID : 0; }
};

class TDruckerzuordnung : public TBaseDruckerzuordnung {
    QK_OBJECT(TDruckerzuordnung, TBaseDruckerzuordnung, TRecordClassInfo)
public:
    TDruckerzuordnung();
    ~TDruckerzuordnung() override;

    TFormular* LFormular();
    // The client user stored by system user id; none for an assignment for all users.
    TMBenutzer* LBenutzer();

    // The tray names on the assignment's printer; writing a name stores its number.
    QString LSchacht_Erste_Seite_Bez();
    void SSchacht_Erste_Seite_Bez(const QString& name);
    QString LSchacht_Folgeseite_Bez();
    void SSchacht_Folgeseite_Bez(const QString& name);

    QString IdText() override;

private:
    std::unique_ptr<TFormular> FFormular;
    std::unique_ptr<TMBenutzer> FBenutzer;
};
