// Reference-counted bodies and the handles that share them.
#pragma once

#include "zorvane/zor_object.h"

class CRefObject : public CZorCommonBaseWithMemManager
{
public:
    CRefObject ();
    virtual ~CRefObject ();

    void AddRef ();
    // The last release runs OnFinalRelease and deletes the body.
    void Release ();
    INT64 GetRefCount () const { return m_npRefCount; }

    volatile LONG64 m_npRefCount;

protected:
    virtual void OnFinalRelease ();

private:
    CRefObject (const CRefObject&) = delete;
    CRefObject& operator= (const CRefObject&) = delete;
};

// A handle on a body; copies share the body.
class CZorRefObject : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorRefObject)
public:
    CZorRefObject ();
    CZorRefObject (const CZorRefObject& other);
    ~CZorRefObject () override;

    CRefObject* GetRefObject () const { return m_pRefObject; }

    void CopyContent (const CZorRefObject& other);
    int IsEqualContent (const CZorRefObject& other) const;

    CRefObject* m_pRefObject;

protected:
    // Adopts the body's first reference.
    explicit CZorRefObject (CRefObject* pRefObject);
    // Takes a reference to pRefObject, then gives up the previous body.
    void SetRefObject (CRefObject* pRefObject);
};

// The shared holder of one object: the last reference deletes the object.
class CRefObjectWithData : public CRefObject
{
public:
    CRefObjectWithData ();
    ~CRefObjectWithData () override;

    CZorObject* m_pZorObject;

protected:
    void OnFinalRelease () override;
};
