/*
 * Asks GSettings whether one named feature is in mutter's list, checking schema and key before the
 * read.
 */
#include "GnomeSettings.h"

#include <gio/gio.h>

#include <cstring>

namespace vorantel {

bool gnomeFractionalScaling()
{
    // The default source is borrowed and is not released here.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return false;
    // Looked up first: GSettings ends the program on a schema it lacks.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.mutter", TRUE);
    if (schema == nullptr) return false;
    bool on = false;
    // Reading a key the schema lacks would end the program as well.
    if (g_settings_schema_has_key(schema, "experimental-features")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar** features = g_settings_get_strv(settings, "experimental-features");
        // The list ends with a null pointer; an empty one leaves on false.
        for (gchar** feature = features; feature != nullptr && *feature != nullptr; ++feature) {
            if (std::strcmp(*feature, "scale-monitor-framebuffer") == 0) on = true;
        }
        g_strfreev(features);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return on;
}

} // namespace vorantel
