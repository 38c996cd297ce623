#pragma once
// The edit window protocol ("detail form"): the six modes a detail is opened in, the template
// of loading, validating, saving and deleting, what OK and Cancel do per mode, the save
// question when unsaved input would be lost, and the cooperation with the browse that opened it.

#include "base/forms/FBase.h"

#include <cstdint>

enum TDetailMode : uint8_t { dmNew, dmNewAndGoBack, dmModel, dmChange, dmView, dmViewDis };

// A set of detail modes.
class TDetailModes {
public:
    constexpr TDetailModes() = default;
    constexpr TDetailModes(std::initializer_list<TDetailMode> modes)
    {
        for (TDetailMode m : modes)
            m_bits |= uint8_t(1u << m);
    }
    constexpr bool Contains(TDetailMode m) const { return m_bits & (1u << m); }

private:
    uint8_t m_bits = 0;
};
extern TDetailModes InsertModes;
extern TDetailModes ChangeModes;

// Names the control focused on opening: for new records, and for copies and changes.
class TFormDetailActiveControls : public QObject {
    Q_OBJECT
public:
    explicit TFormDetailActiveControls(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("activeControls")); }
    QPointer<QWidget> activeAtNew;
    QPointer<QWidget> activeAtChange;
};

class TFormBaseDetail : public TFormBase {
    Q_OBJECT
public:
    explicit TFormBaseDetail(QWidget* owner = nullptr);
    ~TFormBaseDetail() override;

    // The designed constructors on a class reference (phase one and two).
    static TFormBaseDetail* CreateForParent(const TFormClass& cls, QWidget* owner, TFormBase* parent);
    static TFormBaseDetail* CreateModless(const TFormClass& cls, QWidget* owner, TFormBase* parent);
    static TFormBaseDetail* CreateOrShowModeless(const TFormClass& cls, QWidget* owner, TFormBase* parent);
    template <class T>
    static T* CreateForParent(QWidget* owner, TFormBase* parent)
    {
        return static_cast<T*>(CreateForParent(TFormClass::Of<T>(), owner, parent));
    }
    template <class T>
    static T* CreateModless(QWidget* owner, TFormBase* parent)
    {
        return static_cast<T*>(CreateModless(TFormClass::Of<T>(), owner, parent));
    }

    void Create() override;
    bool RememberPosSize() override { return fIsModless; }

    virtual void Init();
    virtual void LoadData(TDetailMode aMode);
    virtual void Load() { }
    virtual void Save() { }
    virtual void Validate() { }
    virtual void Delete() { }
    virtual void DoLoad();
    virtual void DoSave();
    virtual void DoValidate();
    virtual void DoDelete();
    virtual void DoOk();
    virtual void DoCancel();
    virtual void DoPrint() { }
    virtual bool QueryAbort();
    virtual void AdjustFormState() { }
    virtual void ResetFormState() { }
    virtual int ShowData(TDetailMode aMode);
    void LoadRemoteControled(TDetailMode aMode) { LoadData(aMode); }
    void SetMode(TDetailMode mode) { fMode = mode; }

    bool isModless() const { return fIsModless; }
    bool dirtyData() const { return fDirtyData; }
    void SetDirtyData(bool value) { fDirtyData = value; }
    TFormBase* parentForm() const { return fParentForm; }
    QString saveCaption() const { return fSaveCaption; }
    void SetSaveCaption(const QString& caption) { fSaveCaption = caption; }
    TDetailMode mode() const { return fMode; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormCloseQuery(bool& canClose) override;
    void SysCommand(int command) override;

    TFormDetailActiveControls* activeControls = nullptr;

protected:
    // The first control in tab order that can take the focus.
    QWidget* FirstTabControl();
    // Every data-bound overwrite edit with automatic numbering shows "AUTO" for a copy.
    virtual void ShowAutoNumbers() { }

    bool fIsModless = false;
    bool fDirtyData = false;
    QPointer<TFormBase> fParentForm;
    QString fSaveCaption;
    TDetailMode fMode = dmNew;
};
