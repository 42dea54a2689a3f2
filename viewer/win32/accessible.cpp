// An IAccessible server over the system's standard object: every request
// goes to the standard object except the texts the window supplies.
#include "accessible.h"

#include <oleacc.h>

namespace {

// The interface's identifier from the header's declaration of it: the x64
// oleacc import library of MinGW-w64 names IID_IAccessible as a function,
// whose thunk the linker would give in place of the identifier.
const IID &kIIDAccessible = __uuidof(IAccessible);

// Tells a request about the control as a whole from one about a numbered element inside it. The
// type is checked first because lVal means something only in a VT_I4 variant.
bool isSelf(const VARIANT &child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Hands out a newly allocated copy, which the COM client must free with SysFreeString(). A failed
// allocation leaves null in out and is reported as E_OUTOFMEMORY.
HRESULT giveText(const std::wstring &text, BSTR *out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// One heap object serves as both IAccessible and IOleWindow for a control. Name, value,
// description and role are asked from m_textsOf at every request, so a client reads the state of
// that moment; an empty text or a zero role falls back to the standard object. The remaining
// IAccessible calls and those of IDispatch are passed on with their arguments unchanged.
class AnnotatedAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes a reference of its own on the standard object, so the creator may release its one
    // right after construction.
    AnnotatedAccessible(HWND control, IAccessible *standard, AccessibleTextsOf textsOf)
        : m_control(control), m_standard(standard), m_textsOf(textsOf)
    {
        m_standard->AddRef();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // Both base interfaces derive from IUnknown, so the class holds two of them. IUnknown is
        // always answered through the IAccessible base, because COM clients compare IUnknown
        // pointers to tell whether two interfaces belong to the same object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIIDAccessible)
            *out = static_cast<IAccessible *>(this);
        else if (iid == IID_IOleWindow)
            *out = static_cast<IOleWindow *>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out counts as a reference, which the client gives back through
        // Release().
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The decision rests on the value the decrement returned. Reading m_references again could
        // see another thread's change, and after the delete the member no longer exists.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return left;
    }

    // IOleWindow: screen readers find the window of an object through it.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_control;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override { return m_standard->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argument) override
    {
        return m_standard->Invoke(id, iid, locale, flags, params, result, exception, argument);
    }

    // IAccessible: the supplied texts, for the object itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        // The two member pointers say which field to look up and which method of the standard
        // object to call if that field is empty.
        return supplied(child, &AccessibleTexts::name, name, &IAccessible::get_accName);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return supplied(child, &AccessibleTexts::value, value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        return supplied(child, &AccessibleTexts::description, description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        // A null role pointer is not written here; the standard object gets the call and decides
        // its result.
        if (isSelf(child) && role) {
            const LONG supplied = m_textsOf(m_control).role;
            if (supplied) {
                role->vt = VT_I4;
                role->lVal = supplied;
                return S_OK;
            }
        }
        return m_standard->get_accRole(child, role);
    }

    // IAccessible: the rest as the standard object has it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return m_standard->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override { return m_standard->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        return m_standard->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override { return m_standard->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return m_standard->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return m_standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return m_standard->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override
    {
        return m_standard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return m_standard->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return m_standard->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

private:
    // Private, so that outside code cannot delete the object or put it on the stack; it ends only
    // through Release().
    ~AnnotatedAccessible() { m_standard->Release(); }

    using StandardText = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR *);

    // Shared path of the three text requests. For the control itself a non-empty supplied text is
    // copied out; an empty one, or a request about a child element, goes to the standard object's
    // method. The call through the member pointer is virtual, so it reaches that object's own
    // implementation and not this class again.
    HRESULT supplied(const VARIANT &child, std::wstring AccessibleTexts::*text, BSTR *out, StandardText standard)
    {
        if (isSelf(child)) {
            const AccessibleTexts texts = m_textsOf(m_control);
            if (!(texts.*text).empty())
                return giveText(texts.*text, out);
        }
        return (m_standard->*standard)(child, out);
    }

    // Starts at 1 for the creator, who must call Release() once.
    LONG m_references = 1;
    HWND m_control;
    IAccessible *m_standard;
    AccessibleTextsOf m_textsOf;
};

} // namespace

std::wstring widen(const std::string &text)
{
    // The first call only measures, the second converts. As the byte count is passed explicitly,
    // no terminator is counted: the three UTF-8 bytes of a euro sign give a length of 1. For empty
    // text the function returns 0, and the result is an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Answers a request for the control's client object. On true the caller has its reply in result;
// on false the request is still unanswered, even though result may hold a failure code by then.
bool answerGetObject(HWND control, WPARAM wParam, LPARAM lParam, AccessibleTextsOf textsOf, LRESULT &result)
{
    // Only the low 32 bits are compared. OBJID_CLIENT is a negative LONG, and a 64-bit lParam may
    // carry it with or without its sign extended.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT)
        return false;
    IAccessible *standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, kIIDAccessible,
                                         reinterpret_cast<void **>(&standard))))
        return false;
    // The new object holds its own reference on standard, so the local one is dropped at once.
    auto *annotated = new AnnotatedAccessible(control, standard, textsOf);
    standard->Release();
    result = LresultFromObject(kIIDAccessible, wParam, static_cast<IAccessible *>(annotated));
    // Gives up the creator's reference. After a success the reference taken for the client keeps
    // the object alive; after a failure this call destroys it and with it the last hold on
    // standard here.
    annotated->Release();
    return SUCCEEDED(result);
}
