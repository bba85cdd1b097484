#include "network/settings_update.hpp"

#include <cstdlib>
#include <cstring>

namespace zor {

SettingsUpdate& SettingsUpdate::set(const char* key, std::string value, conf_change_cb change) {
  texts_.push_back(std::move(value));
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  entry.key = key;
  entry.change = change;
  entry.value = texts_.back().c_str();
  entries_.push_back(entry);
  audits_.emplace_back();
  return *this;
}

SettingsUpdate& SettingsUpdate::set_int(const char* key, int value) {
  ints_.push_back(value);
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  entry.key = key;
  entry.change = do_change_int;
  entry.value = &ints_.back();
  entries_.push_back(entry);
  audits_.emplace_back();
  return *this;
}

SettingsUpdate& SettingsUpdate::call(const char* key, conf_change_cb change, const void* value) {
  ConfUpdate entry;
  std::memset(&entry, 0, sizeof entry);
  entry.key = key;
  entry.change = change;
  entry.value = value;
  entries_.push_back(entry);
  audits_.emplace_back();
  return *this;
}

SettingsUpdate& SettingsUpdate::audit(const std::string& text) {
  if (!audits_.empty()) audits_.back() = text;
  return *this;
}

SettingsUpdate& SettingsUpdate::after(conf_post_commit_cb commit) {
  commit_ = commit;
  return *this;
}

int SettingsUpdate::apply(const char* file) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].post_commit = i == 0 ? commit_ : nullptr;
    entries_[i].audit_text = nullptr;
    if (!audits_[i].empty() && taglog(&entries_[i], 5, "%s", audits_[i].c_str()) != 0) {
      for (size_t j = 0; j < i; ++j) {
        std::free(entries_[j].audit_text);
        entries_[j].audit_text = nullptr;
      }
      return -1;
    }
  }
  return update_conf(file, '=', static_cast<int>(entries_.size()), entries_.data());
}

bool SettingsUpdate::any_changed() const {
  for (const auto& e : entries_)
    if (e.changed) return true;
  return false;
}

}  // namespace zor
