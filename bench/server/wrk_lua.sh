# wrk scripts the server benchmarks share; sourced, never run. Each writes one Lua file for `wrk -s`.

# wrk_read_lua FILE ID: every request is the same form POST for the account ID.
wrk_read_lua() {
  cat > "$1" <<LUA
wrk.method = "POST"
wrk.body = "generate_id=$2"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
}

# wrk_writes_lua FILE STRIDE ID...: UpdateUserPropertyData over the accounts ID..., each wrk thread starting STRIDE
# accounts after the previous one, so the threads write different accounts at once.
wrk_writes_lua() {
  local file=$1 stride=$2 ids="" id
  shift 2
  for id in "$@"; do ids="$ids\"$id\","; done
  cat > "$file" <<LUA
local ids = {$ids}
local next_offset = 0
setup = function(thread)
  thread:set("offset", next_offset)
  next_offset = next_offset + $stride
end
local n = 0
request = function()
  n = n + 1
  local id = ids[((offset or 0) + n) % #ids + 1]
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    "generate_id=" .. id .. "&game_point=" .. n .. ".00000000E000&memory_point=0")
end
LUA
}

# wrk_own_account_lua FILE ID...: UpdateUserPropertyData, each wrk thread writing one account of its own (run with as
# many threads as connections, so each connection keeps its account, as a player's device does: no two writes in
# flight meet on an account).
wrk_own_account_lua() {
  local file=$1 ids="" id
  shift
  for id in "$@"; do ids="$ids\"$id\","; done
  cat > "$file" <<LUA
local ids = {$ids}
local next_index = 0
setup = function(thread)
  thread:set("index", next_index % #ids + 1)
  next_index = next_index + 1
end
local n = 0
request = function()
  n = n + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    "generate_id=" .. ids[index or 1] .. "&game_point=" .. n .. ".00000000E000&memory_point=0")
end
LUA
}
