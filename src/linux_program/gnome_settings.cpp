// GNOME's delays through GSettings. GLib's headers and Qt's keywords do not mix: this file has
// no Qt in it.
#include <gio/gio.h>

#include <memory>

#include "linux_program/desktop_delay.h"

namespace orvak::linux_program {

namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// The settings of `schema` as the session's backend holds them; nullptr where the schema is
// not installed (GSettings would end the process for a schema it does not know).
std::unique_ptr<GSettings, Unref> Settings(const char* schema_id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
        g_settings_schema_source_lookup(source, schema_id, TRUE));
    if (!schema) return nullptr;
    return std::unique_ptr<GSettings, Unref>(g_settings_new_full(schema.get(), nullptr, nullptr));
}

// A key's value when the schema has it with the type `type`.
std::unique_ptr<GVariant, VariantUnref> Value(GSettings* settings, const char* key,
                                              const GVariantType* type) {
    if (!settings) return nullptr;
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    std::unique_ptr<GSettingsSchema, SchemaUnref> held(schema);
    if (!schema || !g_settings_schema_has_key(schema, key)) return nullptr;
    std::unique_ptr<GVariant, VariantUnref> value(g_settings_get_value(settings, key));
    if (!value || !g_variant_is_of_type(value.get(), type)) return nullptr;
    return value;
}

}  // namespace

std::vector<DesktopDelay> ReadGnomeDelays() {
    const auto session = Settings("org.gnome.desktop.session");
    const auto idle = Value(session.get(), "idle-delay", G_VARIANT_TYPE_UINT32);
    if (!idle) return {};
    const guint32 blank = g_variant_get_uint32(idle.get());
    if (blank == 0 || blank > 24 * 3600) return {};
    const auto saver = Settings("org.gnome.desktop.screensaver");
    const auto lock = Value(saver.get(), "lock-enabled", G_VARIANT_TYPE_BOOLEAN);
    const auto lock_delay = Value(saver.get(), "lock-delay", G_VARIANT_TYPE_UINT32);
    // The lock follows the blank, at once or lock-delay later: the show has to come before
    // the blank either way.
    const bool locks_at_once = lock && g_variant_get_boolean(lock.get()) &&
                               (!lock_delay || g_variant_get_uint32(lock_delay.get()) == 0);
    return {{std::chrono::seconds(blank),
             locks_at_once ? "GNOME blanks and locks the screen" : "GNOME blanks the screen",
             "\"Screen Blank\" in Settings, Power"}};
}

}  // namespace orvak::linux_program
