#pragma once
// The registry of the program's single objects (theApp, thePanel,
// theService, theMultiLang, theProtocol, theUpdateFactory, the link's
// windows, ...). It sits just above the platform layer and knows the
// objects only by name: the context builder (shell/context_builder.h) makes
// them in a fixed order and hands each to the registry, which destroys them
// in reverse. The program builds one context in main(); every test builds
// its own, so no test sees another's state. The newest live context is the
// current one.

#include <functional>
#include <memory>
#include <vector>

class CMultiLang;
class CService;
class CPanel;
class SitePanel;
class CProtocol2;
class CTarvApp;
class CUpdateFactory;
class CKeypilotInterface;
class CComDlg;
class CProgressDlg;
class EnrollmentLibrary;
struct AppServices;

namespace platform {
class Loop;
class Presenter;
class SecretStore;
}  // namespace platform

class AppContext {
public:
    // Becomes the current context until it is destroyed.
    AppContext(platform::Loop& loop, platform::Presenter& presenter);
    // Runs the teardown (newest step first), then the context that was
    // current before this one is current again.
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    static AppContext& current();  // aborts when none is live
    static AppContext* currentOrNull();

    platform::Loop& loop() { return m_loop; }
    platform::Presenter& presenter() { return m_presenter; }
    platform::SecretStore& secrets() { return *m_objects.secrets; }

    CMultiLang& multiLang() { return *m_objects.multiLang; }
    // The texts, messages and settings as a controller is handed them.
    AppServices& services() { return *m_objects.services; }
    CService& service() { return *m_objects.service; }
    CPanel& panel() { return *m_objects.panel; }
    // The panel session as the site model sees it.
    SitePanel& sitePanel() { return *m_objects.sitePanel; }
    CTarvApp& app() { return *m_objects.app; }
    CProtocol2& protocol() { return *m_objects.protocol; }
    CUpdateFactory& updateFactory() { return *m_objects.updateFactory; }
    // The panel session's own keypad interface.
    CKeypilotInterface& sessionKeypilot() { return *m_objects.sessionKeypilot; }
    // The enrollment library of newer panels, installed while the context lives.
    EnrollmentLibrary& enrollmentLibrary() { return *m_objects.enrollmentLibrary; }
    CComDlg& comDlg() { return *m_objects.comDlg; }
    CProgressDlg& progressDlg() { return *m_objects.progressDlg; }

    // Takes an object for the context's lifetime. The deleter is made here,
    // where the caller sees the complete type, so the registry never needs it.
    template <class T>
    T& Adopt(std::unique_ptr<T> object) {
        T& adopted = *object;
        OwnedObject owned(object.release(), &DeleteAs<T>);
        m_teardown.push_back(TeardownStep{std::move(owned), {}});
        return adopted;
    }
    // A step of the teardown that undoes a hook (an installation, a
    // pointer in another object); it runs before the objects adopted
    // before it are destroyed.
    void AtTeardown(std::function<void()> step);

private:
    friend class ContextBuilder;

    // Where each object is found; set by the builder as it makes them.
    struct Objects {
        CMultiLang* multiLang = nullptr;
        CService* service = nullptr;
        AppServices* services = nullptr;
        CPanel* panel = nullptr;
        SitePanel* sitePanel = nullptr;
        CTarvApp* app = nullptr;
        platform::SecretStore* secrets = nullptr;
        CKeypilotInterface* sessionKeypilot = nullptr;
        EnrollmentLibrary* enrollmentLibrary = nullptr;
        CProtocol2* protocol = nullptr;
        CUpdateFactory* updateFactory = nullptr;
        CComDlg* comDlg = nullptr;
        CProgressDlg* progressDlg = nullptr;
    };

    using OwnedObject = std::unique_ptr<void, void (*)(void*)>;
    struct TeardownStep {
        OwnedObject object;
        std::function<void()> action;
    };
    template <class T>
    static void DeleteAs(void* object) {
        delete static_cast<T*>(object);
    }

    platform::Loop& m_loop;
    platform::Presenter& m_presenter;
    AppContext* m_previous = nullptr;
    Objects m_objects;
    // In the order of construction; the teardown runs it backwards.
    std::vector<TeardownStep> m_teardown;
};

// The program's objects of the running context, by the names the code
// uses; each aborts when no context is live.
CMultiLang& theMultiLang();
CService& theService();
CTarvApp& theApp();
CPanel& thePanel();
SitePanel& theSitePanel();
CProtocol2& theProtocol();
CUpdateFactory& theUpdateFactory();
