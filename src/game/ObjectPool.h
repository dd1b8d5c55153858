#pragma once
// Keeps ready, inactive copies of the game's short-lived objects (sushi pieces, floating coin
// texts) and hands them out by key, so that nothing is created or destroyed while playing.
//
//   GameObject* coin = ObjectPool::Instance()->SpawnFromPool("floatingCoin", position);
//   ObjectPool::Instance()->ReturnToPool("floatingCoin", *coin);
//
// Template field "poolList": the resource path of the pool list (see Pool), read when the
// pool is created; pools can also be set in code with SetPools before Initialize().
// Initialize() (called once by the game's start-up) makes `Size` copies of each template
// under a holder object named "<key> Parent" beneath the pool object. A spawn takes the
// oldest ready copy, or makes a new one when none is ready; the new copy joins the queue when
// it is returned, so a pool grows to the most copies ever in use at once.
//
// Every copy carries a ReturnToPool component that brings it back when a level ends
// (InGameController::GameEnded), wherever it was parented meanwhile. The pool never destroys
// copies; it lives as long as the scene. Handles to copies stay valid while the pool lives.
// A key that is not a pool is reported on the error console ("Pool with tag <key> does not
// exist") and yields nothing. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "game/IPooledObject.h"
#include "game/Pool.h"
#include "kit/SingletonBehaviour.h"
#include "platform/Math.h"
#include "platform/RingQueue.h"

namespace makiru {

class ObjectPool : public SingletonBehaviour<ObjectPool> {
 public:
  void Configure(const Json& fields) override;

  const std::vector<Pool>& Pools() const { return _pools; }
  void SetPools(std::vector<Pool> pools) { _pools = std::move(pools); }

  // Builds every pool, in list order. A key listed twice is reported and its later entry
  // left out.
  void Initialize();

  // An active copy, or nullptr for a key that is not a pool.
  GameObject* SpawnFromPool(const std::string& key);
  GameObject* SpawnFromPool(const std::string& key, Vector3 position);
  GameObject* SpawnFromPool(const std::string& key, Vector3 position, Quaternion rotation);

  // Deactivates the copy, puts it at local position zero under its pool's holder and queues
  // it; a copy already queued is left where it is. OnReturnToPool runs either way.
  void ReturnToPool(IPooledObject& pooledObject);
  void ReturnToPool(const std::string& key, GameObject& go);

  // The first pool with that key, or nullptr.
  const Pool* GetPool(const std::string& key) const;
  // Its template, or nullptr (reported) for a key that is not a pool.
  const Prefab* GetTemplate(const std::string& key) const;
  // Deactivates every ready copy of every pool.
  void DisablePools();

  // The holder of a pool's copies, or nullptr.
  Transform* PoolParent(const std::string& key) const;
  // How many copies a pool holds ready (destroyed ones included), 0 for an unknown key.
  std::size_t ReadyCount(const std::string& key) const;

 protected:
  void OnAwake() override;

 private:
  static void ReportMissing(const std::string& key);
  GameObject* MakeCopy(const Pool& pool, Transform& holder);
  void ReturnToPoolInternal(const std::string& key, GameObject& go);

  std::vector<Pool> _pools;
  std::string _poolList;
  std::map<std::string, RingQueue<Ref<GameObject>>> _poolDictionary;
  std::map<std::string, Ref<GameObject>> _poolParents;
};

}  // namespace makiru
