// The general classes of the class library.
//
//   CZorException        the framework's exception: a code and a text
//   CZorObjectArray      an array that owns its elements (adding stores a clone)
//   CZorWrapperObject    one dynamically made object behind a shared holder
//   rg_DuiXiangLeiXinXi  class information: makes objects from a class record
//
// The event receivers that controls call back through are in zor_event.h,
// included here so that code including this header still sees them.
#pragma once

#include "zorvane/zor_event.h"
#include "zorvane/zor_ref.h"
#include "zorvane/zor_string.h"

class CZorException : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorException)
public:
    CZorException ();
    CZorException (int nCode, const wchar_t* szDescription);
    CZorException (const CZorException& other);

    int GetCode () const { return m_nCode; }
    const CWString& GetDescription () const { return m_strDescription; }

    void CopyContent (const CZorException& other);
    int IsEqualContent (const CZorException& other) const;

    int m_nCode;
    CWString m_strDescription;
};

// Owns its elements; adding stores a clone.
class CZorObjectArray : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorObjectArray)
public:
    // Storage grows in whole steps of npAlignElementCount elements.
    explicit CZorObjectArray (INT64 npAlignElementCount = 32);
    CZorObjectArray (const CZorObjectArray& other);
    ~CZorObjectArray () override;

    // Deletes this array's elements, then appends clones of the other's.
    CZorObjectArray& operator= (const CZorObjectArray& other);

    // The new element's index; *ppNewZorObject receives the element.
    INT64 Add (const CZorObject& obj, CZorObject** ppNewZorObject = NULL);
    INT64 GetCount () const { return m_npCount; }
    INT64 GetCapacity () const { return m_npCapacity; }
    CZorObject* GetAt (INT64 npIndex) const;
    void RemoveAll ();

    void CopyContent (const CZorObjectArray& other);
    int IsEqualContent (const CZorObjectArray& other) const;

private:
    CZorObject** m_ppElements;
    INT64 m_npCount;
    INT64 m_npCapacity;
    INT64 m_npAlignElementCount;
};

// Holds one dynamically made object through a shared holder (its body);
// copies share the holder and so the object.
class CZorWrapperObject : public CZorRefObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorWrapperObject)
public:
    CZorWrapperObject () {}

    CZorObject* GetZorObjectPointer () const;
    // The held object, after a check that it is of the given class.
    CZorObject* GetZorObjectAs (const RUNTIME_CLASS_INFO* pRuntimeClass) const;
    int IsZorObjectClass (const RUNTIME_CLASS_INFO* pRuntimeClass) const;
    // Every copy sharing the holder sees pZorObject from now on; the object
    // held before is deleted.
    void SetZorObject (CZorObject* pZorObject);
    CRefObjectWithData* GetHolder () const;
};

namespace rg_zorvane_base
{
// Class information: makes objects of the class of one runtime class record.
class rg_DuiXiangLeiXinXi : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_DuiXiangLeiXinXi)
public:
    rg_DuiXiangLeiXinXi ();
    explicit rg_DuiXiangLeiXinXi (const RUNTIME_CLASS_INFO* pRuntimeClass);
    rg_DuiXiangLeiXinXi (const rg_DuiXiangLeiXinXi& other);

    // 1 when the wrapper now holds a new object of the class; 0 (wrapper
    // untouched) when no class is held.
    int CreateObjectInto (CZorWrapperObject& objWrapper) const;

    void CopyContent (const rg_DuiXiangLeiXinXi& other);
    int IsEqualContent (const rg_DuiXiangLeiXinXi& other) const;

    const RUNTIME_CLASS_INFO* m_pRuntimeClass;
};
}
