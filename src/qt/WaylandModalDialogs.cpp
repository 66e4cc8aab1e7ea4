#include "WaylandModalDialogs.h"

#include "gtk-shell-modal-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace vorantel {

// gtk_shell1 bound on a queue of the game's own, so that its events never
// run inside the toolkit's dispatching.
struct WaylandModalDialogs::Shell {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    gtk_shell1* shell = nullptr;

    ~Shell()
    {
        if (shell != nullptr) gtk_shell1_destroy(shell);
        if (queue != nullptr) wl_event_queue_destroy(queue);
    }
};

namespace {

// The window's marked surface, so that a surface is never asked for twice
// (mutter ends a client that asks again).
constexpr char kMarkedSurface[] = "vorantelModalSurface";

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/)
{
    auto* shell = static_cast<gtk_shell1**>(data);
    if (*shell == nullptr && std::strcmp(interface, gtk_shell1_interface.name) == 0) {
        *shell = static_cast<gtk_shell1*>(wl_registry_bind(registry, name, &gtk_shell1_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

void onCapabilities(void*, gtk_shell1*, uint32_t) {}
constexpr gtk_shell1_listener kShellListener{onCapabilities};

} // namespace

WaylandModalDialogs::WaylandModalDialogs(QGuiApplication& app) : QObject(&app)
{
    if (QGuiApplication::platformName() != QStringLiteral("wayland")) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (display == nullptr) return;

    auto shell = std::make_unique<Shell>();
    shell->display = display;
    shell->queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), shell->queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &kRegistryListener, &shell->shell);
    wl_display_roundtrip_queue(display, shell->queue);
    wl_registry_destroy(registry);
    if (shell->shell == nullptr) return;
    gtk_shell1_add_listener(shell->shell, &kShellListener, nullptr);
    wl_display_roundtrip_queue(display, shell->queue); // its capabilities
    shell_ = std::move(shell);
    app.installEventFilter(this);
}

WaylandModalDialogs::~WaylandModalDialogs() = default;

bool WaylandModalDialogs::active() const
{
    return shell_ != nullptr;
}

bool WaylandModalDialogs::eventFilter(QObject* watched, QEvent* event)
{
    // The first expose comes after the toplevel is made and before its first
    // picture is committed, when mutter places it.
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr || !window->isTopLevel() || window->modality() == Qt::NonModal ||
        window->transientParent() == nullptr) {
        return false;
    }
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", window));
    if (surface == nullptr) return false;
    const auto marked = reinterpret_cast<quintptr>(surface);
    if (window->property(kMarkedSurface).value<quintptr>() == marked) return false;
    window->setProperty(kMarkedSurface, QVariant::fromValue(marked));

    gtk_surface1* dialog = gtk_shell1_get_gtk_surface(shell_->shell, surface);
    gtk_surface1_set_modal(dialog);
    // Version 1 has no destructor: the compositor's object lives as long as
    // the surface; ours is dropped now, and any event for it is discarded.
    gtk_surface1_destroy(dialog);
    wl_display_flush(shell_->display);
    return false;
}

} // namespace vorantel
