-- The bunny benchmark in LOVE, the peer of bench/bench_bunnymark.cpp: N
-- bunnies of one 26x37 image fly in a 1280x720 window with the same motion
-- (x += vx, y += vy, vy += 0.5; the side edges turn vx round; the floor
-- multiplies vy by -0.85 and kicks half the time; the top stops vy), drawn
-- one love.graphics.draw each, which LOVE batches by itself.
--
-- love bench/peers/love-bunnymark <bunnies> <frames>
-- prints "bunnies <N> ms_per_frame <t> step_ms <s> draw_ms <d>" after the
-- measured frames. Frames are not paced (no vsync, no sleep), like the
-- engine's run.

local W, H = 1280, 720
local BW, BH = 26, 37
local maxX, maxY = W - BW, H - BH

-- The same rule as bench/Bench_Bunny.cpp, pixel for pixel.
local function inEllipse(x, y, cx, cy, rx, ry)
    local dx, dy = (x - cx) / rx, (y - cy) / ry
    return dx * dx + dy * dy <= 1.0
end

local function bunnyPixel(px, py)
    local x, y = px + 0.5, py + 0.5
    if py == 12 and (px == 10 or px == 15) then return 20, 20, 20, 255 end
    if inEllipse(x, y, 8, 7, 1.2, 4.5) or inEllipse(x, y, 18, 7, 1.2, 4.5) then return 240, 160, 180, 255 end
    if inEllipse(x, y, 8, 7, 2.5, 7) or inEllipse(x, y, 18, 7, 2.5, 7)
        or inEllipse(x, y, 13, 14, 7.5, 6.5) or inEllipse(x, y, 13, 27, 11.5, 9.5) then
        return 240, 240, 240, 255
    end
    return 0, 0, 0, 0
end

local function makeBunny()
    local data = love.image.newImageData(BW, BH)
    data:mapPixel(function(x, y)
        local r, g, b, a = bunnyPixel(x, y)
        return r / 255, g / 255, b / 255, a / 255
    end)
    return love.graphics.newImage(data)
end

-- Start positions: the same fixed hash as the engine's rooms.
local function spawn(count)
    local bunnies, h = {}, 12345
    for i = 1, count do
        h = (h * 1664525 + 1013904223) % 4294967296
        local x = math.floor(h / 256) % math.floor(maxX)
        h = (h * 1664525 + 1013904223) % 4294967296
        local y = math.floor(h / 256) % math.floor(maxY / 2)
        bunnies[i] = {x = x, y = y, vx = love.math.random() * 10, vy = love.math.random() * 10 - 5}
    end
    return bunnies
end

local function step(bunnies)
    local random = love.math.random
    for i = 1, #bunnies do
        local b = bunnies[i]
        local x, y, vx, vy = b.x + b.vx, b.y + b.vy, b.vx, b.vy + 0.5
        if x > maxX then vx, x = -vx, maxX elseif x < 0 then vx, x = -vx, 0 end
        if y > maxY then
            vy, y = vy * -0.85, maxY
            if random() > 0.5 then vy = vy - random() * 6 end
        elseif y < 0 then
            vy, y = 0, 0
        end
        b.x, b.y, b.vx, b.vy = x, y, vx, vy
    end
end

local function draw(image, bunnies)
    love.graphics.clear(0x20 / 255, 0x20 / 255, 0x40 / 255)
    local drawImage = love.graphics.draw
    for i = 1, #bunnies do
        local b = bunnies[i]
        drawImage(image, b.x, b.y)
    end
end

local function frame(image, bunnies, times)
    love.event.pump()
    for name in love.event.poll() do
        if name == "quit" then return false end
    end
    local t0 = love.timer.getTime()
    step(bunnies)
    local t1 = love.timer.getTime()
    draw(image, bunnies)
    love.graphics.present()
    local t2 = love.timer.getTime()
    times.step, times.draw = times.step + (t1 - t0), times.draw + (t2 - t1)
    return true
end

function love.run()
    local count = tonumber(arg[2]) or 5000
    local frames = tonumber(arg[3]) or 100
    local warmUp = 20
    love.math.setRandomSeed(7)
    local image, bunnies = makeBunny(), spawn(count)
    return function()
        local times = {step = 0, draw = 0}
        for _ = 1, warmUp do
            if not frame(image, bunnies, times) then return 1 end
        end
        times = {step = 0, draw = 0}
        local start = love.timer.getTime()
        for _ = 1, frames do
            if not frame(image, bunnies, times) then return 1 end
        end
        local total = (love.timer.getTime() - start) * 1000 / frames
        print(string.format("bunnies %d ms_per_frame %.3f step_ms %.3f draw_ms %.3f", count,
                            total, times.step * 1000 / frames, times.draw * 1000 / frames))
        io.stdout:flush()
        return 0
    end
end
