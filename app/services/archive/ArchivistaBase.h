#pragma once
// The objects into which the archive client turns the server's XML answers: typed attribute
// fields with change tracking, documents with pages and versions, barcodes found in an image
// and the server's disk information.

#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtXml/QDomElement>

#include <memory>
#include <variant>
#include <vector>

class TArchivistaMgr;

enum TDataTypes { DT_INT, DT_STRING, DT_CURR, DT_BOOL, DT_DATETIME };

QK_DECLARE_EXCEPTION(TBAMissingAttributeException, Exception);

struct TArchivistaFieldChange {
    QString FieldName;
    QString Vorher;
    QString Nachher;
};
using TArchivistaFieldChanges = std::vector<std::unique_ptr<TArchivistaFieldChange>>;

// One attribute of a document node bound to the property of its owner that holds the value.
class TArchivistaField {
public:
    using Target = std::variant<int32_t*, QString*, Currency*, bool*, TDateTime*>;

    // Reads the attribute into the target; raises TBAMissingAttributeException for a missing
    // attribute unless ignoreMissing, and the conversion error for a text of the wrong type.
    void Init(const QDomElement& node, const QString& fieldname, Target prop, bool write, bool ignoreMissing);

    TDataTypes Datentyp() const { return FDatentyp; }
    const QString& Name() const { return FName; }
    const QString& OrgValue() const { return ForgValue; }
    bool Writeable() const { return FWriteable; }
    bool IsNull() const { return FNull; }

    bool Changed() const;
    void Clear();
    void Revert();
    std::unique_ptr<TArchivistaFieldChange> GetChange() const;
    QString ReadProp() const;
    // The update parameter ("&uv_<name>=<value>") or empty when nothing is to be sent.
    QString Save() const;

private:
    void SetFromText(const QString& text);
    QString Received() const;

    TDataTypes FDatentyp = DT_STRING;
    QString FName;
    bool FNull = false;
    QString ForgValue;
    Target FpropPointer;
    bool FWriteable = false;
};

class TArchivistaBelegSeite : public TObjectWithInterface, public IGenericBelegSeite {
public:
    TArchivistaBelegSeite(const QString& akte, TArchivistaMgr* archMgr, int seite, int subDokument = 0);
    const QImage* GetBild() override;
    int GetSeite() override { return FSeite; }
    int GetSubDokument() override { return FSubDokument; }
    const QString& Akte() const { return FAkte; }

private:
    QString FAkte;
    TArchivistaMgr* FArchMgr;
    std::unique_ptr<QImage> FBild;
    int FSeite;
    int FSubDokument;
};

class TArchivistaBelegSeiten : public TObjectWithInterface, public IGenericBelegSeiten {
public:
    int GetCount() override { return int(m_items.size()); }
    IGenericBelegSeite* GetItem(int index) override { return Item(index); }
    TArchivistaBelegSeite* Item(int index) const;
    void Add(std::unique_ptr<TArchivistaBelegSeite> seite) { m_items.push_back(std::move(seite)); }

private:
    std::vector<std::unique_ptr<TArchivistaBelegSeite>> m_items;
};

struct TArchivistaBelegVersion {
    QString AkteNr;
    bool Loeschbar = false;
};

#define QK_ARCHIVISTA_PROP(Type, Name) \
public: \
    const Type& Name() const { return F##Name; } \
    void Set##Name(const Type& v) { F##Name = v; } \
private: \
    Type F##Name {};

// A document of the archive as one "beleg" node describes it.
class TArchivistaBeleg : public TObjectWithInterface, public IGenericBeleg {
public:
    // A null node gives an empty document.
    TArchivistaBeleg(const QDomElement& node, TArchivistaMgr* archMgr);

    QK_ARCHIVISTA_PROP(QString, AkteNr)
    QK_ARCHIVISTA_PROP(QString, Barcode)
    QK_ARCHIVISTA_PROP(int32_t, SeitenAnzahl)
    QK_ARCHIVISTA_PROP(bool, Zuordenbar)
    QK_ARCHIVISTA_PROP(QString, ZuordenbarGrund)
    QK_ARCHIVISTA_PROP(TDateTime, ScanDatum)
    QK_ARCHIVISTA_PROP(int32_t, VersionenAnzahl)
    QK_ARCHIVISTA_PROP(QString, FIBUBelegart)
    QK_ARCHIVISTA_PROP(TDateTime, FIBUBelegdatum)
    QK_ARCHIVISTA_PROP(QString, FIBUBelegnummer)
    QK_ARCHIVISTA_PROP(Currency, FIBUBruttobetrag)
    QK_ARCHIVISTA_PROP(QString, FIBUKonto)
    QK_ARCHIVISTA_PROP(bool, FIBUgebucht)
    QK_ARCHIVISTA_PROP(bool, LoeschsperreWorkflow)
    QK_ARCHIVISTA_PROP(bool, FIBUbezahlt)
    QK_ARCHIVISTA_PROP(int32_t, FIBUmultiuse)
    QK_ARCHIVISTA_PROP(QString, FIBUGegenkonto)
    QK_ARCHIVISTA_PROP(int32_t, FIBUMandant)
    QK_ARCHIVISTA_PROP(QString, EVKnr)
    QK_ARCHIVISTA_PROP(QString, EVDokTyp)
    QK_ARCHIVISTA_PROP(QString, EVDokSubTyp)

public:
    const QString& FIBUBuchungstext() const { return FFIBUBuchungstext; }
    // The server keeps at most 2024 characters of the booking text.
    void SetFIBUBuchungstext(const QString& v) { FFIBUBuchungstext = v.left(2024); }

    bool Loeschbar() const { return FLoeschbar; }
    bool ZuordenbarMehrfachbuchung() const { return true; }
    int EVDokSubTyp1Int() const;
    int EVDokSubTyp2Int() const;
    QString EVDokSubTyp1() const;
    QString EVDokSubTyp2() const;

    TArchivistaBelegSeiten& Seiten() { return FSeiten; }
    const std::vector<TArchivistaBelegVersion>& BelegVersionen() const { return FBelegVersionen; }
    const std::vector<std::unique_ptr<TArchivistaField>>& Fields() const { return FArchivistaFields; }
    TArchivistaMgr* ArchMgr() const { return FArchMgr; }

    void ClearAllFields();
    bool HasChanges() const;
    TArchivistaFieldChanges GetChanges() const;
    void Revert();
    // The update request's parameters behind the update address (prodid ... and the changes).
    QString SaveParameter() const;
    // Sends the writeable fields to the server.
    void Save();

    // IGenericBeleg
    QString GetBarcode() override { return FBarcode; }
    int GetSeitenAnzahl() override { return FSeitenAnzahl; }
    IGenericBelegSeiten* GetSeitenIG() override { return &FSeiten; }
    int GetUID() override;
    bool Getzuordenbar() override { return FZuordenbar; }
    bool GetzuordenbarMehrfachbuchung() override { return true; }

private:
    TArchivistaField& AddField();

    TArchivistaMgr* FArchMgr;
    std::vector<std::unique_ptr<TArchivistaField>> FArchivistaFields;
    TArchivistaBelegSeiten FSeiten;
    std::vector<TArchivistaBelegVersion> FBelegVersionen;
    QString FFIBUBuchungstext;
    bool FLoeschbar = false;
};

using TArchivistaBelegPtr = std::shared_ptr<TArchivistaBeleg>;
// Documents are shared between the manager's cache and the callers that hold them.
using TArchivistaBelege = std::vector<TArchivistaBelegPtr>;

struct TPointInt {
    int32_t X = 0;
    int32_t Y = 0;
};
struct TArea {
    TPointInt LeftTop, LeftBottom, RightTop, RightBottom;
};
struct TRectInt {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TArchivistaBarcode {
public:
    explicit TArchivistaBarcode(const QDomElement& node);
    QString Code;
    QString CodeType;
    int32_t Checksum = 0;
    Currency Skew;
    TArea Area;
    TRectInt Rect() const;
};
using TArchivistaBarcodes = std::vector<std::unique_ptr<TArchivistaBarcode>>;
TArchivistaBarcodes CreateArchivistaBarcodes(const QList<QDomElement>& nodes);

struct TArchivistaDiskInfo {
    explicit TArchivistaDiskInfo(const QDomElement& node);
    QString Name;
    int32_t Total = 0;
    int32_t Used = 0;
    int32_t FreeSpace = 0;
    int32_t Usage = 0;
};
struct TArchivistaSystemInfo {
    explicit TArchivistaSystemInfo(const QDomElement& node);
    std::unique_ptr<TArchivistaDiskInfo> OSDisk;
    std::unique_ptr<TArchivistaDiskInfo> DataDisk;
};
struct TArchivistaInfo {
    explicit TArchivistaInfo(const QDomElement& node);
    std::unique_ptr<TArchivistaSystemInfo> SystemInfo;
};

// The child elements of node along a path of element names ("meldung/belege/beleg").
QList<QDomElement> ArchivistaElements(const QDomElement& node, const QString& path);
