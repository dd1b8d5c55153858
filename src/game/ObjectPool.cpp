/*
 * Builds a queue of inactive copies for each key and moves copies between that queue and their
 * users. OnAwake only loads the definitions; Initialize must run before spawning, because it
 * creates the holders and queues that the other methods look up by key. A spawn takes a copy out
 * of its queue, and a return deactivates it, puts it back under the holder and appends it, so a
 * copy in use is known only to its user until it comes back.
 */
#include "game/ObjectPool.h"

#include <algorithm>

#include "game/ReturnToPool.h"
#include "platform/Console.h"
#include "platform/Json.h"

namespace makiru {

void ObjectPool::Configure(const Json& fields) {
  if (fields.contains("poolList") && fields["poolList"].is_string())
    _poolList = fields["poolList"].get<std::string>();
}

void ObjectPool::OnAwake() {
  // Without a list path, pools given through SetPools stay as they are.
  if (!_poolList.empty()) _pools = Pool::LoadList(GetEngine().GetResources(), _poolList);
}

void ObjectPool::ReportMissing(const std::string& key) {
  Console::Error("Pool with tag " + key + " does not exist");
}

GameObject* ObjectPool::MakeCopy(const Pool& pool, Transform& holder) {
  // Built at the top of the scene and then moved, so the template's placement is kept as a
  // world placement under the holder.
  GameObject* copy = GetEngine().Instantiate(*pool.Template);
  if (!copy) return nullptr;
  copy->GetTransform().SetParent(&holder, true);
  // The key has to be set here because the IPooledObject overload of ReturnToPool finds the queue
  // by asking the object for it.
  if (auto* pooled = copy->GetComponent<IPooledObject>()) pooled->SetKey(pool.Key);
  copy->AddComponent<makiru::ReturnToPool>().Init(pool.Key);
  return copy;
}

void ObjectPool::Initialize() {
  for (const Pool& pool : _pools) {
    if (_poolDictionary.contains(pool.Key)) {
      Console::Error("Pool with tag " + pool.Key + " is listed twice; the later one is left out");
      continue;
    }
    if (!pool.Template) {
      Console::Error("Pool with tag " + pool.Key + " has no template; it is left out");
      continue;
    }
    RingQueue<Ref<GameObject>> queue;
    GameObject& holder = GetEngine().CreateGameObject(pool.Key + " Parent", &GetTransform());
    _poolParents[pool.Key] = &holder;
    // A size of 0 still registers the pool with an empty queue, so its first spawn builds a copy.
    for (int i = 0; i < pool.Size; ++i) {
      GameObject* copy = MakeCopy(pool, holder.GetTransform());
      if (!copy) break;  // the engine has reported why the template cannot be built
      // SpawnFromPool hands out a queued copy only if it is inactive, so copies are switched off
      // before they are queued.
      copy->SetActive(false);
      queue.emplace_back(copy);
    }
    _poolDictionary.emplace(pool.Key, std::move(queue));
  }
}

GameObject* ObjectPool::SpawnFromPool(const std::string& key) {
  const auto it = _poolDictionary.find(key);
  if (it == _poolDictionary.end()) {
    ReportMissing(key);
    return nullptr;
  }
  auto& queue = it->second;
  // A copy destroyed by someone else can never be handed out again; left at the front it
  // would make every later spawn build a new copy, so it is dropped.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  // With a size of 3 and no returns, three spawns empty the queue and the fourth falls through to
  // build a new copy. Only the front is tested: while it is active, the copies behind it are not
  // tried.
  if (!queue.empty() && !queue.front()->ActiveInHierarchy()) {
    GameObject* copy = queue.front().Get();
    queue.pop_front();
    // The hook runs before activation, so whatever it resets is in place when the copy becomes
    // active.
    if (auto* pooled = copy->GetComponent<IPooledObject>()) pooled->OnSpawnFromPool();
    copy->SetActive(true);
    return copy;
  }
  const Pool* pool = GetPool(key);
  Transform* holder = PoolParent(key);
  GameObject* copy = pool && holder ? MakeCopy(*pool, *holder) : nullptr;
  if (!copy) return nullptr;
  if (auto* pooled = copy->GetComponent<IPooledObject>()) pooled->OnSpawnFromPool();
  copy->SetActive(true);
  return copy;
}

GameObject* ObjectPool::SpawnFromPool(const std::string& key, Vector3 position) {
  GameObject* copy = SpawnFromPool(key);
  // The position is applied after the base spawn, so OnSpawnFromPool and activation still see the
  // previous placement.
  if (copy) copy->GetTransform().SetPosition(position);
  return copy;
}

GameObject* ObjectPool::SpawnFromPool(const std::string& key, Vector3 position,
                                      Quaternion rotation) {
  GameObject* copy = SpawnFromPool(key, position);
  if (copy) copy->GetTransform().SetRotation(rotation);
  return copy;
}

void ObjectPool::ReturnToPoolInternal(const std::string& key, GameObject& go) {
  const auto it = _poolDictionary.find(key);
  Transform* holder = PoolParent(key);
  if (it == _poolDictionary.end() || !holder) {
    ReportMissing(key);
    return;
  }
  auto& queue = it->second;
  // A second entry for the same object would let two spawns hand it to two users. The search walks
  // the whole queue, so a return costs more as the pool grows.
  if (std::find(queue.begin(), queue.end(), Ref<GameObject>(go)) != queue.end()) return;
  go.SetActive(false);
  go.GetTransform().SetParent(holder);
  // The local position is relative to the parent, so it is cleared only after the move to the
  // holder.
  go.GetTransform().SetLocalPosition(Vector3::Zero());
  queue.emplace_back(go);
}

void ObjectPool::ReturnToPool(IPooledObject& pooledObject) {
  ReturnToPoolInternal(pooledObject.Key(), pooledObject.GO());
  pooledObject.OnReturnToPool();
}

void ObjectPool::ReturnToPool(const std::string& key, GameObject& go) {
  ReturnToPoolInternal(key, go);
  // The hook also runs when the key was unknown and the object was neither deactivated nor queued.
  if (auto* pooled = go.GetComponent<IPooledObject>()) pooled->OnReturnToPool();
}

const Pool* ObjectPool::GetPool(const std::string& key) const {
  const auto it =
      std::find_if(_pools.begin(), _pools.end(), [&](const Pool& pool) { return pool.Key == key; });
  return it == _pools.end() ? nullptr : &*it;
}

const Prefab* ObjectPool::GetTemplate(const std::string& key) const {
  // Asks the built pools, not the loaded list, so a listed key is reported as missing until
  // Initialize has run.
  if (!_poolDictionary.contains(key)) {
    ReportMissing(key);
    return nullptr;
  }
  const Pool* pool = GetPool(key);
  return pool ? pool->Template : nullptr;
}

void ObjectPool::DisablePools() {
  for (auto& [key, queue] : _poolDictionary)
    for (const Ref<GameObject>& copy : queue)
      if (copy) copy->SetActive(false);
}

Transform* ObjectPool::PoolParent(const std::string& key) const {
  const auto it = _poolParents.find(key);
  // A destroyed holder counts as none: a return then reports the key, and a spawn that needs a new
  // copy yields nullptr.
  return it != _poolParents.end() && it->second ? &it->second->GetTransform() : nullptr;
}

std::size_t ObjectPool::ReadyCount(const std::string& key) const {
  const auto it = _poolDictionary.find(key);
  return it == _poolDictionary.end() ? 0 : it->second.size();
}

}  // namespace makiru
