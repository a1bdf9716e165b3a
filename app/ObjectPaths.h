#pragma once
/// Objects by path for traces, watches and scripted input: the chain of names from a scene root
/// joined by "/", inactive objects included.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
class Component;
}

namespace app {

engine::GameObject* FindByPath(const std::string& path);
/// "PATH:Component" → that component, or nullptr with a message.
engine::Component* FindComponent(const std::string& path, const std::string& type, std::string& error);

/// A watched expression: PATH (active in hierarchy, or null when absent) or
/// PATH:Component.field (the declared field as JSON; "a.b" goes into records, and ".x", ".y",
/// ".z", ".w" pick a vector's component). PATH:Transform.position is the world position.
nlohmann::ordered_json EvaluateWatch(const std::string& expr);

}  // namespace app
